/*
 * Dispatches over a shared vector that is copied on write: Invoke holds a second reference to it,
 * and Writable reads that count to see whether a change needs a fresh copy.
 */
#include "frame/callback_list.h"

#include <algorithm>

namespace frame {

CallbackList::CallbackList() : entries_(std::make_shared<Entries>()) {}

CallbackList::Entries& CallbackList::Writable() {
  if (entries_.use_count() > 1) entries_ = std::make_shared<Entries>(*entries_);
  return *entries_;
}

void CallbackList::Add(Callback cb) { Writable().push_back(cb); }

void CallbackList::Remove(Callback cb) {
  const Entries& now = *entries_;
  // Searches by index because Writable may swap in a copy; the index fits both vectors, where an
  // iterator into the old one would not.
  for (size_t i = now.size(); i-- > 0;) {
    if (now[i] == cb) {
      Entries& w = Writable();
      w.erase(w.begin() + static_cast<long>(i));
      return;
    }
  }
}

void CallbackList::Invoke() {
  if (entries_->empty()) return;
  bool sawDead = false;
  {
    std::shared_ptr<Entries> snapshot = entries_;  // holds the list against changes made by the calls
    for (const Callback& cb : *snapshot) {
      if (cb.live()) {
        cb.fn(cb.target);
      } else {
        sawDead = true;
      }
    }
  }
  // Runs after the snapshot is released, so the sweep copies the list only when an outer Invoke
  // still holds it.
  if (sawDead) std::erase_if(Writable(), [](const Callback& cb) { return !cb.live(); });
}

size_t CallbackList::size() const {
  return static_cast<size_t>(std::count_if(entries_->begin(), entries_->end(), [](const Callback& cb) { return cb.live(); }));
}

}  // namespace frame
