/*
 * Builds up the targeting of one load through chained builder calls and renders it as text for the
 * request log.
 */
#include "sdk/ads/AdRequest.h"

namespace sdk::ads {

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
    request_.keywords_.push_back(std::move(keyword));
    return *this;
}

// Replacing keeps the key's original place: a=1, b=2, then a=3 gives a=3,b=2.
AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& key, std::string value) {
    for (auto& [k, v] : request_.extras_) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    request_.extras_.emplace_back(key, std::move(value));
    return *this;
}

// The pointer refers into this request, so it must not outlive it.
const std::string* AdRequest::Extra(const std::string& key) const {
    for (const auto& [k, v] : extras_)
        if (k == key) return &v;
    return nullptr;
}

// With nothing added this gives "keywords= extras=none".
std::string AdRequest::Describe() const {
    std::string text = "keywords=";
    for (size_t i = 0; i < keywords_.size(); ++i) text += (i ? "," : "") + keywords_[i];
    text += " extras=";
    if (extras_.empty()) return text + "none";
    for (size_t i = 0; i < extras_.size(); ++i)
        text += (i ? "," : "") + extras_[i].first + "=" + extras_[i].second;
    return text;
}

}  // namespace sdk::ads
