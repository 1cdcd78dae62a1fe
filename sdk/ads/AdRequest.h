#pragma once
#include <string>
#include <utility>
#include <vector>

namespace sdk::ads {

// The targeting sent with one load: keywords and key/value extras, in the order added.
class AdRequest {
public:
    class Builder;

    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    // The value of an extra, or null.
    const std::string* Extra(const std::string& key) const;

    // "keywords=<k,...> extras=<key=value,...|none>", as the request log line writes them.
    std::string Describe() const;

private:
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

class AdRequest::Builder {
public:
    Builder& AddKeyword(std::string keyword);
    // A later value for the same key replaces the earlier one.
    Builder& AddExtra(const std::string& key, std::string value);
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace sdk::ads
