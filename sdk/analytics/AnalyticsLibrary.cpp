/*
 * Turns calls from the game into JSON events and puts them on a queue, from which a background
 * sender delivers them. One process-wide library lives in Opened(), and Open, OpenInMemory and
 * Close replace or drop it. The public event calls and both session calls end in the private Add,
 * which stamps the time and pushes the event with the session id and build. StartSession restarts
 * the session clock and makes the sender, so until then events only collect in the queue.
 */
#include "sdk/analytics/AnalyticsLibrary.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <random>

#include "engine/core/Log.h"
#include "sdk/analytics/EventSender.h"

namespace sdk {

namespace {

std::string NewSessionId() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char b[16];
    for (auto& x : b) x = static_cast<unsigned char>(byte(device));
    // Keeps the low four bits and sets the high four to 4, so 0xab becomes 0x4b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to binary 10, so 0xff becomes 0xbf.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
    // Room for 32 hex digits, four hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0],
                  b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return text;
}

// Unix time in seconds, milliseconds as the fraction.
double ClientTimestamp() {
    using namespace std::chrono;
    // Dividing by a double keeps the fraction: 1500 ms gives 1.5, where integer division would
    // give 1.
    return static_cast<double>(
               duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) /
           1000.0;
}

std::unique_ptr<AnalyticsLibrary>& Opened() {
    static std::unique_ptr<AnalyticsLibrary> library;
    return library;
}

}  // namespace

AnalyticsLibrary& AnalyticsLibrary::Open(const std::filesystem::path& dataFolder,
                                         AnalyticsSettings settings) {
    // The old library has to go before the new one is built: its destructor ends the session and
    // stops the sender, and its queue lets go of a database file that the new one may open again.
    Close();
    Opened() = std::make_unique<AnalyticsLibrary>(dataFolder, std::move(settings));
    return *Opened();
}

AnalyticsLibrary& AnalyticsLibrary::OpenInMemory(AnalyticsSettings settings) {
    Close();
    Opened() = std::make_unique<AnalyticsLibrary>(std::move(settings));
    return *Opened();
}

void AnalyticsLibrary::Close() {
    Opened().reset();
}

AnalyticsLibrary* AnalyticsLibrary::Current() {
    return Opened().get();
}

// The settings are copied here, not moved: the order in which arguments are evaluated is not
// fixed, and the other argument still reads maxQueued from them.
AnalyticsLibrary::AnalyticsLibrary(const std::filesystem::path& dataFolder,
                                   AnalyticsSettings settings)
    : AnalyticsLibrary(EventQueue::OpenIn(dataFolder, settings.maxQueued), settings) {}

AnalyticsLibrary::AnalyticsLibrary(AnalyticsSettings settings)
    : AnalyticsLibrary(EventQueue::OpenInMemory(settings.maxQueued), settings) {}

AnalyticsLibrary::AnalyticsLibrary(std::unique_ptr<EventQueue> queue, AnalyticsSettings settings)
    : settings_(std::move(settings)),
      queue_(std::move(queue)),
      sessionId_(NewSessionId()),
      sessionStart_(std::chrono::steady_clock::now()) {}

AnalyticsLibrary::~AnalyticsLibrary() {
    // This must come before the sender goes, so that "session_end" is in the queue for the last
    // flush. It adds nothing if EndSession was called earlier.
    if (started_) EndSession();
    sender_.reset();  // the quit flush
}

void AnalyticsLibrary::StartSession() {
    if (started_) return;
    started_ = true;
    // Replaces the time taken in the constructor, so the session length leaves out the time
    // between opening the library and starting the session.
    sessionStart_ = std::chrono::steady_clock::now();
    Add({{"category", "user"}}, "session start");
    if (settings_.collectorUrl.empty()) {
        engine::Log::Info("Analytics: no collector configured; events are kept in the queue");
        return;
    }
    // The sender works on the queue owned here, so queue_ has to outlive it; the destructor
    // therefore resets the sender first.
    sender_ = std::make_unique<EventSender>(*queue_, settings_);
}

void AnalyticsLibrary::EndSession() {
    // Guards against a second "session_end" when the game ends the session itself and the
    // destructor follows.
    if (ended_) return;
    ended_ = true;
    Add({{"category", "session_end"}, {"length", SessionSeconds()}}, "session end");
}

void AnalyticsLibrary::AddDesignEvent(const std::string& eventId, double value) {
    Add({{"category", "design"}, {"event_id", eventId}, {"value", value}}, "design " + eventId);
}

void AnalyticsLibrary::AddProgressionEvent(ProgressionStatus status,
                                           const std::string& progression01,
                                           const std::string& progression02,
                                           const std::string& progression03, int score) {
    // Empty parts are left out together with their colon: Start with "World1", "" and "Level3"
    // gives "Start:World1:Level3".
    std::string id = Name(status);
    for (const std::string* part : {&progression01, &progression02, &progression03})
        if (!part->empty()) id += ":" + *part;
    Add({{"category", "progression"}, {"event_id", id}, {"score", score}},
        "progression " + id + " score " + std::to_string(score));
}

void AnalyticsLibrary::AddAdEvent(AdAction action, AdType type, const std::string& adSdkName,
                                  const std::string& adPlacement) {
    Add({{"category", "ads"},
         {"ad_action", Name(action)},
         {"ad_type", Name(type)},
         {"ad_sdk_name", adSdkName},
         {"ad_placement", adPlacement}},
        std::string("ad ") + Name(action) + " " + Name(type) + " " + adSdkName + " " + adPlacement);
}

// Takes the event by value because it adds the timestamp to it. The summary goes to the log only,
// not into the queue.
void AnalyticsLibrary::Add(nlohmann::json event, const std::string& summary) {
    event["client_ts"] = ClientTimestamp();
    queue_->Push(sessionId_, settings_.build, event.dump());
    engine::Log::Info("Analytics: " + summary);
}

double AnalyticsLibrary::SessionSeconds() const {
    // The steady clock keeps the length right when the system time is changed during play; event
    // timestamps use the system clock instead.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - sessionStart_).count();
}

// The words returned by the Name overloads become part of the queued events, so changing one
// changes the data. The empty string covers a value outside the enumerators.
const char* AnalyticsLibrary::Name(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    return "";
}

const char* AnalyticsLibrary::Name(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "Show";
        case AdAction::FailedShow:
            return "FailedShow";
        case AdAction::RewardReceived:
            return "RewardReceived";
    }
    return "";
}

const char* AnalyticsLibrary::Name(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::RewardedVideo:
            return "RewardedVideo";
    }
    return "";
}

}  // namespace sdk
