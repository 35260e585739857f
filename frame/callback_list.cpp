#include "frame/callback_list.h"

namespace frame {

CallbackList::CallbackList() : entries_(std::make_shared<Entries>()) {}

CallbackList::Entries& CallbackList::Writable() {
  if (entries_.use_count() > 1) entries_ = std::make_shared<Entries>(*entries_);
  return *entries_;
}

void CallbackList::Add(Callback cb) { Writable().push_back(cb); }

void CallbackList::Remove(Callback cb) {
  const Entries& now = *entries_;
  for (size_t i = now.size(); i-- > 0;) {
    if (now[i] == cb) {
      Entries& w = Writable();
      w.erase(w.begin() + static_cast<long>(i));
      return;
    }
  }
}

void CallbackList::Invoke() const {
  if (entries_->empty()) return;
  std::shared_ptr<Entries> snapshot = entries_;  // holds the list against changes made by the calls
  for (const Callback& cb : *snapshot) cb.fn(cb.target);
}

}  // namespace frame
