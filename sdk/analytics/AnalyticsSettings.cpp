/*
 * Fills the analytics settings from the configuration, passing numbers through AtLeast; fields
 * without a key here keep the header's defaults.
 */
#include "sdk/analytics/AnalyticsSettings.h"

#include <cmath>

#include "engine/core/Config.h"
#include "engine/core/Log.h"

namespace sdk {

namespace {

// A configured number at least `least`, else the fallback with a line naming the key.
double AtLeast(const char* key, double least, double fallback) {
    // A missing key falls back silently; only a value that is present but unusable is logged.
    const nlohmann::json* value = engine::Config::Find(key);
    if (!value) return fallback;
    // The order matters, since the value may be read as a double only once it is known to be a
    // number. NaN needs the isfinite test because comparing it with the minimum is false.
    if (!value->is_number() || !std::isfinite(value->get<double>()) ||
        value->get<double>() < least) {
        engine::Log::Warning(std::string("Config: ") + key + " must be a number of at least " +
                             std::to_string(static_cast<long>(least)) + "; using " +
                             std::to_string(static_cast<long>(fallback)));
        return fallback;
    }
    return value->get<double>();
}

}  // namespace

AnalyticsSettings AnalyticsSettings::FromConfig() {
    AnalyticsSettings s;
    s.collectorUrl = engine::Config::String("analytics.collectorUrl");
    s.build = engine::Config::String("analytics.build", s.build);
    const double seconds = AtLeast("analytics.batchSeconds", 1, 10);
    // Multiplying before the cast keeps part seconds: 2.5 becomes 2500 ms.
    s.batchInterval = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    s.maxQueued = static_cast<size_t>(AtLeast("analytics.maxQueued", 1, 10000));
    return s;
}

}  // namespace sdk
