/*
 * Turns a JSON value into the asset text layout by recursion. FormatAssetText parses and hands
 * over to FormatAsset, which starts Write at column 0 and adds the final newline. Write first
 * tries a container on one line through OneLine; if it is too deep or too wide, it opens the
 * container and makes the same choice for each child. Failures surface as exceptions from the JSON
 * library.
 */
#include "tools/assetfmt/AssetFormat.h"

#include <algorithm>

namespace tools {
namespace {

// Levels of containers in a value: 0 for a scalar, 1 for [1, 2], 2 for [[1], [2]].
int Depth(const OrderedJson& j) {
    if (!j.is_structured()) return 0;
    int inner = 0;
    for (const auto& e : j) inner = std::max(inner, Depth(e));
    return inner + 1;
}

std::string Scalar(const OrderedJson& j) {
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::strict);
}

std::string OneLine(const OrderedJson& j) {
    if (!j.is_structured()) return Scalar(j);
    if (j.empty()) return j.is_array() ? "[]" : "{}";
    std::string out = j.is_array() ? "[" : "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ", ";
        first = false;
        if (j.is_object()) out += Scalar(OrderedJson(it.key())) + ": ";
        out += OneLine(it.value());
    }
    return out + (j.is_array() ? "]" : "}");
}

void Write(const OrderedJson& j, int indent, int used, std::string& out) {
    // `used`: columns already taken on this line (indent and key).
    if (!j.is_structured() || j.empty()) {
        // A long string is never split, so its line may pass the width.
        out += OneLine(j);
        return;
    }
    const std::string line = OneLine(j);
    // The extra column is for a comma that may follow. After `  "heights": ` 13 columns are used,
    // so a value of up to 86 fits.
    if (Depth(j) <= 3 && used + static_cast<int>(line.size()) + 1 <= kAssetLineWidth) {
        out += line;
        return;
    }
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    out += j.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        int taken = indent + 2;
        if (j.is_object()) {
            const std::string key = Scalar(OrderedJson(it.key())) + ": ";
            out += key;
            taken += static_cast<int>(key.size());
        }
        Write(it.value(), indent + 2, taken, out);
    }
    out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (j.is_array() ? "]" : "}");
}

}  // namespace

std::string FormatAsset(const OrderedJson& document) {
    std::string out;
    Write(document, 0, 0, out);
    return out + "\n";
}

std::string FormatAssetText(const std::string& text) {
    return FormatAsset(OrderedJson::parse(text));
}

}  // namespace tools
