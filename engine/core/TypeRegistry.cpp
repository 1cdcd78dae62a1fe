#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
};
Registry& R() {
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
    return base == typeid(void) ? nullptr : TypeRegistry::Find(base);
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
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
    if (Find(info->name)) {
        std::fprintf(stderr, "Type \"%s\" registered twice\n", info->name.c_str());
        std::abort();
    }
    R().types.push_back(std::move(info));
}

void ReadStructFields(void* instance, const std::vector<FieldInfo>& fields, const Json& j,
                      LoadContext& ctx) {
    if (!j.is_object()) throw FieldError("expected an object of fields");
    const std::string outer = ctx.field;
    for (const auto& [key, value] : j.items()) {
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&](const FieldInfo& f) { return f.name == key; });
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
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(hi)) return static_cast<int>(u);
    } else if (j.is_number_integer()) {
        const auto i = j.get<int64_t>();
        if (i >= lo && i <= hi) return static_cast<int>(i);
    } else if (j.is_number()) {
        const double d = j.get<double>();
        if (d > lo - 1.0 && d < hi + 1.0) return static_cast<int>(d);
    } else {
        throw FieldError("expected a number");
    }
    throw FieldError("number out of range");
}

void ReadFloats(const Json& j, float* out, int count, std::string_view what) {
    static constexpr const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_array() && static_cast<int>(j.size()) == count) {
        for (int i = 0; i < count; ++i) {
            if (!j[i].is_number()) throw FieldError("expected " + std::string(what));
            out[i] = j[i].get<float>();
        }
        return;
    }
    if (j.is_object()) {
        for (int i = 0; i < count; ++i) {
            auto it = j.find(keys[i]);
            if (it == j.end() || !it->is_number())
                throw FieldError("expected " + std::string(what));
            out[i] = it->get<float>();
        }
        return;
    }
    throw FieldError("expected " + std::string(what));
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
    q = glm::normalize(Quaternion(v.w, v.x, v.y, v.z));
}

void FieldIO<Color>::Read(const Json& j, Color& c, LoadContext&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok =
            s.size() >= 7 && s[0] == '#' &&
            (std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3) &&
            (s.size() == 7 || (s.size() == 9 && std::sscanf(s.c_str() + 7, "%2x", &a) == 1));
        if (!ok) throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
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
    if (j.is_number_integer()) {
        m.value = j.get<int>();
        return;
    }
    if (!j.is_array()) throw FieldError("expected a mask number or a list of layer names");
    m.value = 0;
    for (const auto& name : j) {
        const int layer = name.is_string() ? LayerMask::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) throw FieldError("unknown layer " + name.dump());
        m.value |= 1 << layer;
    }
}

}  // namespace engine
