/*
 * Reduces a step's contact manifolds to one sorted pair per two touching colliders and compares
 * them with the previous step's pairs to find what began, continues or ended. Collect must run
 * before Dispatch: it refills events_ and replaces touching_, and Dispatch then empties events_
 * into callbacks. Colliders and components are held as Refs and looked up again at each call,
 * because an earlier callback may have destroyed them.
 */
#include "engine/physics/ContactEvents.h"

#include <algorithm>
#include <optional>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletGlue.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Closer than this counts as touching, as the contact offset of common engines.
constexpr float kContactOffset = 0.01f;

// Slot first, then generation: the one order that pairing, sorting and the merge in Collect all
// depend on.
auto IdOrder(ObjectId id) {
    return std::make_tuple(id.slot, id.generation);
}

// The components told about a contact of `collider`: its object's, and its body's object's.
std::vector<Ref<Component>> ReceiversOf(const Collider& collider) {
    // The list is complete before anyone is called, so a callback that adds or removes components
    // does not disturb the walk over it.
    std::vector<Ref<Component>> out;
    for (const auto& c : collider.gameObject().components()) out.emplace_back(c.get());
    Rigidbody* body = collider.attachedRigidbody();
    // When the body sits on the collider's own object, its components are already listed and would
    // otherwise be called twice.
    if (body && &body->gameObject() != &collider.gameObject())
        for (const auto& c : body->gameObject().components()) out.emplace_back(c.get());
    return out;
}

template <class F>
void Tell(const Ref<Collider>& self, F&& call) {
    const Collider* collider = self.get();
    if (!collider) return;
    for (const Ref<Component>& r : ReceiversOf(*collider))
        if (Component* c = r.get(); c && c->isActiveAndEnabled() && !c->IsDestroying()) call(*c);
}

Collision CollisionWith(Collider& other, const ContactPoint& contact) {
    Collision collision;
    collision.collider = &other;
    Rigidbody* body = other.attachedRigidbody();
    collision.rigidbody = body;
    collision.transform = body ? &body->transform() : &other.transform();
    collision.gameObject = &other.gameObject();
    collision.contacts.push_back(contact);
    return collision;
}

}  // namespace

bool ContactEvents::SameColliders(const Pair& x, const Pair& y) {
    return x.a.id() == y.a.id() && x.b.id() == y.b.id();
}

bool ContactEvents::Before(const Pair& x, const Pair& y) {
    return std::make_tuple(IdOrder(x.a.id()), IdOrder(x.b.id())) <
           std::make_tuple(IdOrder(y.a.id()), IdOrder(y.b.id()));
}

void ContactEvents::Collect(btDispatcher& dispatcher) {
    std::vector<Pair> now;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m.getNumContacts(); ++k) {
            const btManifoldPoint& p = m.getContactPoint(k);
            // Surfaces need not meet to count: a point at distance 0.005 is kept, one at 0.01 is
            // dropped.
            if (p.getDistance() >= kContactOffset) continue;
            Collider* a = ColliderOf(*m.getBody0(), p.m_index0);
            Collider* b = ColliderOf(*m.getBody1(), p.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->isTrigger_ || b->isTrigger_;
            // A trigger pair needs a body or a character on either side; a solid pair needs a
            // non-kinematic body, so kinematic against static reports nothing. inCompound_ is
            // tested before attached_ is followed, since attached_ is null for a collider without
            // a body.
            const bool reported =
                trigger ? a->attached_ || b->attached_ || a->isCharacter() || b->isCharacter()
                        : (a->inCompound_ && !a->attached_->isKinematic()) ||
                              (b->inCompound_ && !b->attached_->isKinematic());
            if (!reported) continue;
            Pair pair{
                a,
                b,
                trigger,
                {FromBt(p.getPositionWorldOnA()), FromBt(p.m_normalWorldOnB), p.getDistance()}};
            // The lower id always becomes a, so the same two colliders compare equal from step to
            // step whichever way round Bullet lists them. After a swap the point must lie on the
            // new a and the normal must point toward it.
            if (IdOrder(b->id()) < IdOrder(a->id())) {
                std::swap(pair.a, pair.b);
                pair.contact.point = FromBt(p.getPositionWorldOnB());
                pair.contact.normal = -pair.contact.normal;
            }
            now.push_back(pair);
        }
    }
    // One pair per two colliders, with its deepest contact.
    std::sort(now.begin(), now.end(), [](const Pair& x, const Pair& y) {
        if (Before(x, y) || Before(y, x)) return Before(x, y);
        return x.contact.separation < y.contact.separation;
    });
    // The smallest separation sorts first within a pair and unique keeps the first, so of 0.004
    // and -0.02 the contact at -0.02 stays.
    now.erase(std::unique(now.begin(), now.end(), SameColliders), now.end());

    events_.clear();
    size_t i = 0, j = 0;
    // Both lists are sorted by Before, so one parallel walk finds every difference. With pairs 1
    // and 2 in now and 2 and 3 in touching_, pair 1 enters, 2 stays and 3 exits; the last two
    // raise events only for triggers.
    while (i < now.size() || j < touching_.size()) {
        if (j == touching_.size() || (i < now.size() && Before(now[i], touching_[j]))) {
            events_.push_back({now[i++], Phase::Enter});
        } else if (i == now.size() || Before(touching_[j], now[i])) {
            if (touching_[j].trigger) events_.push_back({touching_[j], Phase::Exit});
            ++j;
        } else {
            if (now[i].trigger) events_.push_back({now[i], Phase::Stay});
            ++i;
            ++j;
        }
    }
    touching_ = std::move(now);
}

void ContactEvents::Dispatch() {
    // Moved into a local list so that callbacks which lead back to this object cannot alter the
    // list being walked.
    const std::vector<Event> events = std::move(events_);
    events_.clear();
    for (const Event& e : events) Raise(e);
}

void ContactEvents::Raise(const Event& event) {
    const Pair& p = event.pair;
    if (p.trigger) {
        using Callback = void (Component::*)(Collider&);
        const Callback callback = event.phase == Phase::Enter  ? &Component::OnTriggerEnter
                                  : event.phase == Phase::Stay ? &Component::OnTriggerStay
                                                               : &Component::OnTriggerExit;
        Tell(p.a, [&](Component& c) {
            if (Collider* other = p.b.get()) (c.*callback)(*other);
        });
        Tell(p.b, [&](Component& c) {
            if (Collider* other = p.a.get()) (c.*callback)(*other);
        });
        return;
    }
    // Solid pairs arrive here only as Enter, because Collect queues Stay and Exit for triggers
    // alone.
    Tell(p.a, [&](Component& c) {
        if (Collider* other = p.b.get()) c.OnCollisionEnter(CollisionWith(*other, p.contact));
    });
    // The normal must point toward the receiver, so b gets it reversed; the point remains the one
    // on a.
    const ContactPoint flipped{p.contact.point, -p.contact.normal, p.contact.separation};
    Tell(p.b, [&](Component& c) {
        if (Collider* other = p.a.get()) c.OnCollisionEnter(CollisionWith(*other, flipped));
    });
}

void ContactEvents::Forget(const Collider& collider) {
    // With its pairs gone, a collider that comes back still touching something starts again with
    // Enter. Events already queued are left alone.
    std::erase_if(touching_, [&](const Pair& p) {
        return p.a.id() == collider.id() || p.b.id() == collider.id();
    });
}

}  // namespace engine
