/*
 * Simulates a video and an interstitial advert service from a configuration. Both work on one
 * Services object, which holds the clock, the initialisation flags, the queue of delayed calls and
 * the single advert on screen. Requests put their callbacks in the queue with Later; a hook in the
 * world's pipeline calls Tick, which advances the clock, refreshes the panel and runs what is due.
 * Being driven by a new world resets all of this except the configuration. ReadConfig and
 * LoadConfigFile turn JSON text into that configuration.
 */
#include "runtime/ads/local_ads.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/time.h"
#include "runtime/ads/advert_panel.h"
#include "runtime/core/world.h"

namespace runtime::ads {

namespace {

using engine::ads::Interstitial;
using engine::ads::ShowResult;
using engine::Log::Str;
using json = nlohmann::json;

const char* ResultName(ShowResult r) {
  switch (r) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "failed";
}

// The length test comes first, so the loop stays inside the string. A count of 0 gives true, which
// is why callers that need at least one digit test for empty themselves. The cast matters because
// isdigit is undefined for negative char values.
bool AllDigits(const std::string& s, size_t from, size_t count) {
  if (s.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// The mobile network's ad-unit form: ca-app-pub-<16 digits>/<10 digits>.
bool IsAdUnitId(const std::string& id) {
  const std::string prefix = "ca-app-pub-";
  // The 27 is 16 digits, a slash and 10 digits. With the 11 characters of the prefix an id is
  // exactly 38 long, the slash sits at index 27 and the last digits start at 28. Testing the size
  // first keeps the index in range and refuses trailing text.
  return id.size() == prefix.size() + 27 && id.rfind(prefix, 0) == 0 && AllDigits(id, prefix.size(), 16) &&
         id[prefix.size() + 16] == '/' && AllDigits(id, prefix.size() + 17, 10);
}

class LocalInterstitial;

// Both services share one clock, one queue of things to deliver and one screen.
class Services {
 public:
  AdConfig config;
  AdCounts counts;
  bool videoInitialising = false, videoInitialised = false;
  bool mobileInitialising = false, mobileInitialised = false, mobileFailed = false;

  // DropScreen must come first, while onScreen_ still tells whether a hold has to be released.
  // Clearing the queue discards callbacks of the previous run, and resetting the token silences
  // its hook. EnsureAttached passes our own config as `c`, so that assignment can be a
  // self-assignment, which changes nothing.
  void Begin(World* world, const AdConfig& c) {
    DropScreen();
    queue_.clear();
    config = c;
    counts = {};
    videoInitialising = videoInitialised = false;
    mobileInitialising = mobileInitialised = mobileFailed = false;
    clock_ = 0;
    tick_ = 0;
    token_.reset();
    world_ = nullptr;
    if (world) Attach(*world);
  }

  // Makes sure the world that runs now drives the services. A world other than the one they
  // were driven by means a new run: they start afresh, keeping the configuration.
  void EnsureAttached() {
    World* w = World::Current();
    // The pointer alone is not enough: a new world may be allocated at the address of a destroyed
    // one. The hook holds the lasting strong reference to the token, so an expired token shows
    // that the hook went with its world. With no current world everything stays as it is.
    if (!w || (w == world_ && !token_.expired())) return;
    Begin(w, config);
  }

  // Runs `what` at the start of a later frame, once `delay` unscaled seconds have passed.
  void Later(double delay, std::function<void()> what) {
    EnsureAttached();
    // Both conditions must hold before the entry runs. Queued at tick 7 and clock 2.0 with a delay
    // of 0.5, it waits for tick 8 or later and for the clock to reach 2.5. A negative delay counts
    // as 0.
    queue_.push_back({tick_ + 1, clock_ + std::max(0.0, delay), std::move(what)});
  }

  bool onScreen() const { return onScreen_; }

  // Puts an advert on the screen for `seconds`: the clock and the sound are held until it
  // closes, and the window shows it. The hold sits beside the game's own time scale and sound
  // pause, so whatever the game sets meanwhile (a pause panel, a scene load) is what applies
  // once the advert closes. `closed` runs when it closes, by its time or by the player's Close
  // button when `closable` (an interstitial; a rewarded video runs to its end).
  void Open(double seconds, bool closable, std::function<void()> closed) {
    // Callers check onScreen() first. A second Open over a running advert would take another hold,
    // while Close releases just one.
    onScreen_ = true;
    engine::Time::Hold();
    // The Close button and the timer both carry this number. Whichever comes first ends the show;
    // the other then finds no advert or a newer number, and Finish ignores it.
    const long show = ++show_;
    closed_ = std::move(closed);
    closesAt_ = clock_ + std::max(0.0, seconds);
    panel_.Show(closable ? std::function<void()>([this, show] { Finish(show); }) : std::function<void()>{});
    // Show has just emptied the countdown, so it is filled in now instead of at the next tick.
    panel_.Refresh(closesAt_ - clock_);
    Later(seconds, [this, show] { Finish(show); });
  }

  // Takes the advert down without running closed_; Finish is the path that notifies. The guard
  // pairs each Release with the Hold taken in Open, so calling this with nothing on screen does no
  // harm.
  void Close() {
    if (!onScreen_) return;
    onScreen_ = false;
    closed_ = nullptr;
    panel_.Hide();
    engine::Time::Release();
  }

 private:
  struct Pending {
    long notBefore;
    double due;
    std::function<void()> run;
  };

  void Attach(World& world) {
    // The hook owns the token and the services keep a weak reference to it. If Begin runs twice on
    // one world, an older hook that still fires holds a different token and does nothing, so the
    // clock does not advance twice in a frame.
    auto token = std::make_shared<int>(0);
    token_ = token;
    world_ = &world;
    world.pipeline().Hook(Phase::Services, "adverts", [this, token] {
      if (token_.lock() == token) Tick();
    });
  }

  // Ends show `show` if it is still the one on screen (closed early, it is not).
  void Finish(long show) {
    if (!onScreen_ || show != show_) return;
    // Taken out before Close, which clears closed_. It runs last, so the callback already finds
    // the screen free and the hold released.
    std::function<void()> closed = std::move(closed_);
    Close();
    if (closed) closed();
  }

  void Tick() {
    ++tick_;
    clock_ += engine::Time::unscaledDeltaTime();
    if (onScreen_) panel_.Refresh(closesAt_ - clock_);
    // What a delivery queues goes to a later frame (its notBefore is past this tick).
    for (size_t i = 0; i < queue_.size();) {
      // The tolerance absorbs rounding in the summed frame times: ten additions of 0.1 in double
      // give 0.9999999999999999, which still meets a due time of 1.
      if (queue_[i].notBefore <= tick_ && queue_[i].due <= clock_ + 1e-9) {
        // Moved out and erased before the call, because `run` may add to the queue or clear it,
        // and a reference into it would not survive that. The index is not advanced after an
        // erase: with A, B and C queued, running A puts B at index 0.
        std::function<void()> run = std::move(queue_[i].run);
        queue_.erase(queue_.begin() + static_cast<long>(i));
        run();
      } else {
        ++i;
      }
    }
  }

  // A run that ends with an advert on screen: the world it held is gone, the sound is the
  // process's and is let go.
  void DropScreen() { Close(); }

  std::deque<Pending> queue_;
  double clock_ = 0;
  long tick_ = 0;
  std::weak_ptr<int> token_;
  World* world_ = nullptr;
  bool onScreen_ = false;
  long show_ = 0;  // counts the adverts put on screen
  // Measured on clock_, so in unscaled seconds since the services began.
  double closesAt_ = 0;
  std::function<void()> closed_;
  AdvertPanel panel_;
};

// One instance for the whole process, made at first use. Its state outlives a world and lasts
// until Begin resets it.
Services& S() {
  static Services services;
  return services;
}

class LocalVideoAds final : public engine::ads::VideoAdService {
 public:
  void Initialize(const std::string& gameId) override {
    Services& s = S();
    // Attaching to a new world resets the flags, so it has to happen before they are read below.
    s.EnsureAttached();
    if (gameId.empty() || !AllDigits(gameId, 0, gameId.size())) {
      engine::Log::Warning(Str("Video ads: game id '", gameId, "' is not a decimal number; not initialised"));
      return;
    }
    // Repeated calls are ignored while initialisation is pending or done. After a failure both
    // flags are false, so another call tries again.
    if (s.videoInitialised || s.videoInitialising) return;
    s.videoInitialising = true;
    s.Later(0, [gameId] {
      Services& s = S();
      s.videoInitialising = false;
      if (!s.config.initialises) {
        engine::Log::Warning(Str("Video ads: initialisation with game id '", gameId, "' failed"));
        return;
      }
      s.videoInitialised = true;
      engine::Log::Info(Str("Video ads initialised with game id '", gameId, "'"));
    });
  }

  bool isInitialized() const override { return S().videoInitialised; }

  // Tells only whether the placement could be shown: a name other than the two known ones is never
  // ready, and an advert already on screen is not considered. That is why the Show methods test
  // onScreen() separately.
  bool IsReady(const std::string& placement) override {
    Services& s = S();
    s.EnsureAttached();
    if (!s.videoInitialised) return false;
    if (placement == kDefaultPlacement) return s.config.videoReady;
    if (placement == kInitPlacement) return s.config.initReady;
    return false;
  }

  void Show(const std::string& placement) override {
    Services& s = S();
    if (!IsReady(placement)) {
      engine::Log::Warning(Str("Video ad '", placement, "' is not ready; nothing shown"));
      return;
    }
    if (s.onScreen()) {
      engine::Log::Warning(Str("Video ad '", placement, "': an advert is already on screen; nothing shown"));
      return;
    }
    // The rewarded placement goes through the other overload with an empty callback, so it counts
    // in videosShown, not placementsShown, and gets no Close button.
    if (placement == kDefaultPlacement) {
      Show(std::function<void(ShowResult)>{});
      return;
    }
    ++s.counts.placementsShown;
    engine::Log::Info(Str("Video ad '", placement, "' shown"));
    s.Open(s.config.showSeconds, true, [placement] { engine::Log::Info(Str("Video ad '", placement, "' closed")); });
  }

  bool IsReady() override { return IsReady(kDefaultPlacement); }

  void Show(std::function<void(ShowResult)> result) override {
    Services& s = S();
    // Holds its own copy of the callback, since it runs in a later frame when the parameter is
    // gone. An empty callback is allowed and is skipped.
    auto deliver = [result](ShowResult r) {
      if (result) result(r);
    };
    if (!IsReady()) {
      engine::Log::Warning(Str("Video ad '", kDefaultPlacement, "' is not ready; its result is failed"));
      // Even an immediate refusal goes through the queue, so the caller never gets its result from
      // inside Show.
      s.Later(0, [deliver] { deliver(ShowResult::Failed); });
      return;
    }
    if (s.onScreen()) {
      engine::Log::Warning(
          Str("Video ad '", kDefaultPlacement, "': an advert is already on screen; its result is failed"));
      s.Later(0, [deliver] { deliver(ShowResult::Failed); });
      return;
    }
    ++s.counts.videosShown;
    engine::Log::Info(Str("Video ad '", kDefaultPlacement, "' shown"));
    // The result is the one configured when the video started.
    ShowResult outcome = s.config.videoResult;
    s.Open(s.config.showSeconds, false, [deliver, outcome] {
      engine::Log::Info(Str("Video ad '", kDefaultPlacement, "' closed: ", ResultName(outcome)));
      deliver(outcome);
    });
  }
};

class LocalInterstitial final : public Interstitial, public std::enable_shared_from_this<LocalInterstitial> {
 public:
  explicit LocalInterstitial(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

  void LoadAd() override {
    Services& s = S();
    ++s.counts.interstitialLoads;
    status_ = Status::Loading;
    // Only the latest load reports. If LoadAd is called twice before the first finishes, the first
    // callback carries 1, finds attempt_ at 2 and does nothing.
    const long attempt = ++attempt_;
    // A dropped interstitial hears nothing more of its load.
    std::weak_ptr<LocalInterstitial> self = shared_from_this();
    s.Later(s.config.loadSeconds, [self, attempt] {
      auto me = self.lock();
      if (me && me->attempt_ == attempt) me->FinishLoad();
    });
  }

  bool IsLoaded() const override { return status_ == Status::Loaded; }
  Status status() const override { return status_; }

  void Show() override {
    Services& s = S();
    s.EnsureAttached();
    if (status_ != Status::Loaded) {
      engine::Log::Warning(Str("Interstitial '", adUnitId_, "' is not loaded; nothing shown"));
      return;
    }
    if (s.onScreen()) {
      engine::Log::Warning(Str("Interstitial '", adUnitId_, "': an advert is already on screen; nothing shown"));
      return;
    }
    // Leaving Loaded means one load is good for one showing; a further Show is refused until
    // LoadAd has succeeded again.
    status_ = Status::Shown;
    ++s.counts.interstitialsShown;
    engine::Log::Info(Str("Interstitial '", adUnitId_, "' shown"));
    // On screen the advert is the service's: it closes and notifies even if the game drops it.
    std::shared_ptr<LocalInterstitial> self = shared_from_this();
    // Queued ahead of the closing that Open queues. With show_seconds at 0 both fall due in the
    // same tick, and the opening handler still runs first. The handler is looked up at delivery,
    // so one assigned right after Show is heard too.
    s.Later(0, [self] { Notify(self->OnAdOpening); });
    s.Open(s.config.showSeconds, true, [self] {
      engine::Log::Info(Str("Interstitial '", self->adUnitId_, "' closed"));
      Notify(self->OnAdClosed);
    });
  }

 private:
  static void Notify(const std::function<void()>& handler) {
    if (handler) {
      auto copy = handler;  // the handler may replace itself
      copy();
    }
  }

  void FinishLoad() {
    Services& s = S();
    std::string failure;
    // The first reason that applies is the one reported: the state of the network, then the form
    // of the id, then the configured failure.
    if (s.mobileFailed) {
      failure = "the mobile ad network failed to initialise";
    } else if (!s.mobileInitialising && !s.mobileInitialised) {
      failure = "the mobile ad network is not initialised";
    } else if (!IsAdUnitId(adUnitId_)) {
      failure = "invalid ad-unit id '" + adUnitId_ + "'";
    } else if (!s.config.interstitialLoads) {
      failure = s.config.interstitialError;
    }
    if (failure.empty()) {
      // Set before the handler runs, so a handler that calls Show straight away finds the
      // interstitial loaded.
      status_ = Status::Loaded;
      engine::Log::Info(Str("Interstitial '", adUnitId_, "' loaded"));
      Notify(OnAdLoaded);
      return;
    }
    status_ = Status::FailedToLoad;
    ++s.counts.interstitialsFailed;
    engine::Log::Info(Str("Interstitial '", adUnitId_, "' failed to load: ", failure));
    if (OnAdFailedToLoad) {
      // Copied for the same reason as in Notify, which cannot be used here because this handler
      // takes the message.
      auto copy = OnAdFailedToLoad;
      copy(failure);
    }
  }

  std::string adUnitId_;
  Status status_ = Status::New;
  long attempt_ = 0;
};

class LocalMobileAds final : public engine::ads::MobileAdService {
 public:
  void Initialize(std::function<void()> done) override {
    Services& s = S();
    s.EnsureAttached();
    if (s.mobileInitialised || s.mobileInitialising) {
      // A repeated call still gets its `done`. If the first initialisation is pending, this entry
      // sits behind it in the queue, so the flags are settled by the time it runs.
      s.Later(0, [done] {
        if (done) done();
      });
      return;
    }
    // Loads may start at once; the network queues them until it is up.
    s.mobileInitialising = true;
    s.Later(0, [done] {
      Services& s = S();
      s.mobileInitialising = false;
      if (s.config.initialises) {
        s.mobileInitialised = true;
        engine::Log::Info("Mobile ads initialised");
      } else {
        s.mobileFailed = true;
        engine::Log::Warning("Mobile ads: initialisation failed");
      }
      // Called after success and failure alike, with the flags already updated; it is not told
      // which of the two happened.
      if (done) done();
    });
  }

  std::shared_ptr<Interstitial> CreateInterstitial(const std::string& adUnitId) override {
    // The object must be owned by a shared_ptr, because LoadAd and Show call shared_from_this,
    // which throws otherwise.
    return std::make_shared<LocalInterstitial>(adUnitId);
  }
};

// Returns true only when `out` was written. A missing key is not a problem and adds no line; an
// invalid value adds one and leaves `out` as it was. `valid` is a plain function pointer, so the
// lambdas passed in cannot capture anything.
template <class T>
bool Take(const json& doc, const char* key, T& out, const char* what, std::vector<std::string>& problems,
          bool (*valid)(const json&)) {
  // Must precede the lookup: operator[] on a const json object is undefined for a missing key.
  if (!doc.contains(key)) return false;
  const json& v = doc[key];
  if (!valid(v)) {
    problems.push_back(Str("'", key, "' must be ", what, ", not ", v.dump()));
    return false;
  }
  out = v.get<T>();
  return true;
}

}  // namespace

bool ReadConfig(const std::string& jsonText, AdConfig& config, std::vector<std::string>& problems) {
  json doc;
  try {
    doc = json::parse(jsonText);
  } catch (const json::parse_error& e) {
    problems.push_back(Str("not readable JSON: ", e.what()));
    return false;
  }
  if (!doc.is_object()) {
    problems.push_back("an advert configuration is an object like {\"video_ready\": true}");
    return false;
  }
  static const char* const kKeys[] = {"initialises",        "video_ready",        "init_ready",   "video_result",
                                      "interstitial_loads", "interstitial_error", "load_seconds", "show_seconds"};
  // Unknown keys are reported but do not stop the reading, so a misspelt key costs only its own
  // setting.
  for (const auto& item : doc.items()) {
    const std::string& k = item.key();
    if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* key) { return k == key; }) ==
        std::end(kKeys)) {
      problems.push_back("unknown key '" + k +
                         "' (known: initialises, video_ready, init_ready, video_result, interstitial_loads, "
                         "interstitial_error, load_seconds, show_seconds)");
    }
  }
  auto isBool = [](const json& v) { return v.is_boolean(); };
  Take(doc, "initialises", config.initialises, "true or false", problems, isBool);
  Take(doc, "video_ready", config.videoReady, "true or false", problems, isBool);
  Take(doc, "init_ready", config.initReady, "true or false", problems, isBool);
  Take(doc, "interstitial_loads", config.interstitialLoads, "true or false", problems, isBool);
  Take(doc, "interstitial_error", config.interstitialError, "a text", problems,
       [](const json& v) { return v.is_string(); });
  auto isSeconds = [](const json& v) {
    // The type is tested first, because get<double>() throws on a value such as a text.
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0;
  };
  Take(doc, "load_seconds", config.loadSeconds, "a number of seconds from 0", problems, isSeconds);
  Take(doc, "show_seconds", config.showSeconds, "a number of seconds from 0", problems, isSeconds);
  // Read into a text first, since the setting is an enum. Only the three accepted words get past
  // the check, so the last branch below stands for "failed" alone.
  std::string result;
  if (Take(doc, "video_result", result, "\"finished\", \"skipped\" or \"failed\"", problems,
           [](const json& v) { return v.is_string() && (v == "finished" || v == "skipped" || v == "failed"); })) {
    config.videoResult = result == "finished"  ? ShowResult::Finished
                         : result == "skipped" ? ShowResult::Skipped
                                               : ShowResult::Failed;
  }
  // True even when problems were recorded; callers have to look at `problems` for bad keys and
  // values.
  return true;
}

AdConfig LoadConfigFile(const std::filesystem::path& file) {
  AdConfig config;
  std::error_code ec;
  // The error_code overload does not throw; a path that cannot be examined is treated like a
  // missing file.
  if (!std::filesystem::is_regular_file(file, ec)) {
    engine::Log::Info(Str("Ad services: no ", file.string(), "; every advert is ready"));
    return config;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<std::string> problems;
  // Bad values alone leave ReadConfig returning true, so the good keys of the same file stay in
  // effect.
  if (!in || !ReadConfig(text.str(), config, problems)) config = AdConfig{};
  for (const auto& p : problems) engine::Log::Warning(Str(file.string(), ": ", p));
  return config;
}

void Begin(World& world, const AdConfig& config) { S().Begin(&world, config); }
// Unlike Begin, this leaves the queue, flags, counts and any advert on screen alone.
void Configure(const AdConfig& config) { S().config = config; }
const AdConfig& Config() { return S().config; }
// A reference to the live counters: they go on changing as the services run, and Begin sets them
// to 0. Copy them to compare two moments.
const AdCounts& Counts() { return S().counts; }
bool OnScreen() { return S().onScreen(); }
bool VideoInitialised() { return S().videoInitialised; }
bool MobileInitialised() { return S().mobileInitialised; }

}  // namespace runtime::ads

namespace engine::ads {

// The service object has no fields of its own; its state is in the shared Services, so Begin
// resets it without touching this instance.
VideoAdService& VideoAds() {
  static runtime::ads::LocalVideoAds service;
  return service;
}

MobileAdService& MobileAds() {
  static runtime::ads::LocalMobileAds service;
  return service;
}

}  // namespace engine::ads
