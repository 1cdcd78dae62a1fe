#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/EventQueue.h"

namespace sdk {

class EventSender;

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Show, FailedShow, RewardReceived };
enum class AdType { Banner, Interstitial, RewardedVideo };

// The analytics library. Every event is written to the persistent queue before the call
// returns; a background sender delivers the queue to the collector (see EventSender).
//
//   sdk::AnalyticsLibrary::Open(dataFolder);                  // at start-up
//   if (auto* a = sdk::AnalyticsLibrary::Current()) a->AddDesignEvent("MainMenu:RateUs:1", 1);
//   sdk::AnalyticsLibrary::Close();                           // at quit
//
// Events of one run share a session id. The session's "user" event is sent at StartSession,
// its "session_end" at EndSession or, failing that, when the library goes (the game quitting),
// which then flushes the queue for at most the quit flush limit.
class AnalyticsLibrary final {
public:
    // The process-wide library: Open replaces the one open before (closing it first).
    static AnalyticsLibrary& Open(const std::filesystem::path& dataFolder,
                                  AnalyticsSettings settings = AnalyticsSettings::FromConfig());
    static AnalyticsLibrary& OpenInMemory(AnalyticsSettings settings);
    static void Close();
    static AnalyticsLibrary* Current();  // null while none is open

    AnalyticsLibrary(const std::filesystem::path& dataFolder,
                     AnalyticsSettings settings = AnalyticsSettings::FromConfig());
    // A queue in memory and no sender unless a collector is set: for tests and tools.
    explicit AnalyticsLibrary(AnalyticsSettings settings);
    ~AnalyticsLibrary();
    AnalyticsLibrary(const AnalyticsLibrary&) = delete;
    AnalyticsLibrary& operator=(const AnalyticsLibrary&) = delete;

    // The first call starts the session and the sender; later calls do nothing.
    void StartSession();
    void EndSession();
    void AddDesignEvent(const std::string& eventId, double value);
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             const std::string& progression02, const std::string& progression03,
                             int score);
    void AddAdEvent(AdAction action, AdType type, const std::string& adSdkName,
                    const std::string& adPlacement);

    const std::string& sessionId() const { return sessionId_; }
    bool sessionStarted() const { return started_; }
    EventQueue& queue() { return *queue_; }

    static const char* Name(ProgressionStatus status);
    static const char* Name(AdAction action);
    static const char* Name(AdType type);

private:
    AnalyticsLibrary(std::unique_ptr<EventQueue> queue, AnalyticsSettings settings);
    void Add(nlohmann::json event, const std::string& summary);
    double SessionSeconds() const;

    AnalyticsSettings settings_;
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<EventSender> sender_;
    std::string sessionId_;
    std::chrono::steady_clock::time_point sessionStart_;
    bool started_ = false;
    bool ended_ = false;
};

}  // namespace sdk
