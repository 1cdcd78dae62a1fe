/*
 * Keeps one process-wide table of slots so that an ObjectId can outlive its object. Construction
 * claims a slot, and destruction empties it for reuse. Resolve returns the stored pointer only
 * while the id's slot and generation both match the table.
 */
#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out so that the all-zero id stays null.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<uint32_t> free;

    ObjectId Add(Object* object) {
        uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = object;
        return {index, slots[index].generation};
    }

    void Remove(ObjectId id) {
        Slot& s = slots[id.slot];
        assert(s.generation == id.generation);
        s.object = nullptr;
        // Example: slot 3 at generation 1 is freed, its next object gets {3, 2}, and an old {3, 1}
        // then resolves to null.
        ++s.generation;
        free.push_back(id.slot);
    }
};

ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;  // objects may die during static destruction
    return *table;
}

}  // namespace

Object::Object() : id_(Table().Add(this)) {}

Object::~Object() {
    Table().Remove(id_);
}

Object* Object::Resolve(ObjectId id) {
    if (!id) return nullptr;
    const ObjectTable& t = Table();
    if (id.slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.slot];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace engine
