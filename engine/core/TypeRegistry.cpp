/*
 * Holds the process-wide list of registered types and turns JSON values into typed fields. Lookups
 * search that list by name or C++ type, and field, operation and IsA queries climb from a type
 * through its bases. Readers throw when a value does not fit; ReadStructFields catches this per
 * field, logs it through LoadContext with its place, and goes on to the next field.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
};
Registry& R() {
    // Created on first use, so a registration works whichever source file is initialised first. It
    // is never deleted, so returned TypeInfo pointers stay valid until the process ends.
    static Registry* r = new Registry;  // filled during static initialisation of every library
    return *r;
}
}  // namespace

std::string LoadContext::Where(std::string_view problem) const {
    std::string s = file_;
    s += ": ";
    s += objectPath.empty() ? std::string("(root)") : objectPath;
    if (!field.empty()) s += ": " + field;
    s += ": ";
    s += problem;
    return s;
}

void LoadContext::Warning(std::string_view problem) const {
    Log::Warning(Where(problem));
}

void LoadContext::Error(std::string_view problem) const {
    ++errors_;
    Log::Error(Where(problem));
}

const TypeInfo* TypeInfo::baseInfo() const {
    // Looked up on each call, so a derived type may register before its base. A base that was
    // named but is not registered gives null, which ends the climb there.
    return base == typeid(void) ? nullptr : TypeRegistry::Find(base);
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    // The type's own fields are searched first, so one that repeats a base's field name hides it.
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        for (const auto& f : t->fields)
            if (f.name == field) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        for (const auto& o : t->operations)
            if (o.name == operation) return &o;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->baseInfo())
        if (t == &other) return true;
    return false;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    for (const auto& t : R().types)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
    for (const auto& t : R().types)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : R().types) out.push_back(t.get());
    return out;
}

void TypeRegistry::Insert(std::unique_ptr<TypeInfo> info) {
    // Lookup by name returns the first match, so a second entry under the same name could never be
    // reached that way.
    if (Find(info->name)) {
        std::fprintf(stderr, "Type \"%s\" registered twice\n", info->name.c_str());
        std::abort();
    }
    R().types.push_back(std::move(info));
}

void ReadStructFields(void* instance, const std::vector<FieldInfo>& fields, const Json& j,
                      LoadContext& ctx) {
    if (!j.is_object()) ThrowExpected("an object of fields", j);
    const std::string outer = ctx.field;
    for (const auto& [key, value] : j.items()) {
        const std::string& name = key;  // clang 14 cannot capture a structured binding
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const FieldInfo& f) { return f.name == name; });
        // Rebuilt from the outer name each time so that keys do not pile up: inside "level",
        // "quota" is reported as "level.quota". Members whose keys are absent keep their values.
        ctx.field = outer + "." + key;
        if (it == fields.end()) {
            ctx.Warning("unknown field");
            continue;
        }
        try {
            it->read(instance, value, ctx);
        } catch (const std::exception& e) {
            ctx.Error(e.what());
        }
    }
    ctx.field = outer;
}

int ReadInt(const Json& j) {
    return JsonInt(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

float ReadFloat(const Json& j) {
    const double d = JsonNumber(j);
    if (std::abs(d) > std::numeric_limits<float>::max())
        throw FieldError("number out of range: " + QuoteJson(j));
    return static_cast<float>(d);
}

// The output must have room for count floats in a row, at most four because of the key table. Each
// is stored as it is read, so a bad third number leaves the first two changed; ReadKey avoids that
// by reading into a copy.
void ReadFloats(const Json& j, float* out, int count, std::string_view what) {
    static constexpr const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_array() && static_cast<int>(j.size()) == count) {
        for (int i = 0; i < count; ++i) out[i] = ReadFloat(j[i]);
        return;
    }
    if (j.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end()) ThrowExpected(what, j);
            out[i] = ReadFloat(*it);
        }
        return;
    }
    ThrowExpected(what, j);
}

void FieldIO<Quaternion>::Read(const Json& j, Quaternion& q, LoadContext&) {
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        ReadFloats(j, &e.x, 3, "[x, y, z] in degrees");
        q = math::Euler(e);
        return;
    }
    Vector4 v;
    ReadFloats(j, &v.x, 4, "[x, y, z] in degrees or {x, y, z, w}");
    const float length = glm::length(v);
    // The negated test makes NaN fail too. Dividing by the length then gives a unit rotation: {0,
    // 0, 0, 2} becomes {0, 0, 0, 1}.
    if (!(length > 1e-6f) || !std::isfinite(length))
        throw FieldError("a rotation {x, y, z, w} needs a length above 0");
    q = Quaternion(v.w / length, v.x / length, v.y / length, v.z / length);
}

void FieldIO<Color>::Read(const Json& j, Color& c, LoadContext&) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The digit check comes before sscanf, whose %2x would also accept a sign or leading
        // space. "#ff8000" gives 255, 128, 0 and leaves alpha at 255, fully opaque.
        const bool ok =
            (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
            s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos &&
            (std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) &&
            (s.size() == 7 || std::sscanf(s.c_str() + 7, "%2x", &a) == 1);
        if (!ok)
            throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found " +
                             QuoteJson(j));
        c = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return;
    }
    if (j.is_array() && j.size() == 3) {
        ReadFloats(j, &c.r, 3, "[r, g, b]");
        c.a = 1;
        return;
    }
    ReadFloats(j, &c.r, 4, "[r, g, b, a]");
}

void FieldIO<LayerMask>::Read(const Json& j, LayerMask& m, LoadContext&) {
    if (j.is_number()) {
        // All 32 bits: -1 and 4294967295 both mean every layer.
        const long long bits = JsonInteger(j, std::numeric_limits<int>::min(),
                                           std::numeric_limits<uint32_t>::max());
        m.value = static_cast<int>(static_cast<uint32_t>(bits));
        return;
    }
    if (!j.is_array()) ThrowExpected("a mask number or a list of layer names", j);
    int value = 0;
    for (const auto& name : j) {
        const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
        // Rejecting layers outside 0..31 keeps the shift below defined. Layers 0 and 3 give 1 | 8
        // = 9, an empty list gives 0, and the mask is untouched if a name fails.
        if (layer < 0 || layer > 31) throw FieldError("unknown layer " + QuoteJson(name));
        value |= static_cast<int>(1u << layer);
    }
    m.value = value;
}

}  // namespace engine
