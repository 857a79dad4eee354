#pragma once
#include <cstdint>
#include <string>

#include "engine/node.hpp"

namespace lvl {

// A timed effect of an item: smoke, a flash ripple, invisibility.
struct EffectRecord {
    double time = 0.0;
    double remove = 100.0;  // 100 until it expires, then the seconds left before it is dropped
    std::string effect;     // "invisibility" or ""
    eng::NodeRef<eng::Node> particle;
    eng::NodeRef<eng::Node> shader;
    uint64_t token = 0;  // the cloud's start token (CloudApi::stopToken)
};

}  // namespace lvl
