#pragma once
// The level's child "boss", as far as each boss has these. Bosses are not
// in the level's monster list.
#include <string>

#include "engine/node.hpp"

namespace game {

struct BossApi {
    virtual ~BossApi() = default;
    virtual void childDied(eng::Node* /*monster*/) {}
    virtual void dashDone() {}
    virtual void pause() {}
    virtual void unpause() {}
    virtual void gateDone() {}
    virtual void doneSpeaking() {}
    virtual bool callTag(const std::string& /*tag*/) { return false; }
    // The Mother: touches of its arm pairs and its goo.
    virtual void hit(eng::Node* /*area*/) {}
    virtual void detected(eng::Node* /*area*/) {}
    // The Mother's tail segment: where a trail would be laid this step.
    virtual void tailPoint(eng::Vec2 /*world*/, double /*rotation*/) {}
    // Dead or out of the fight: the goo it spat goes dark.
    virtual bool spent() const { return false; }
};

}  // namespace game
