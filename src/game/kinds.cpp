/*
 * Maps kind names to factories in one shared table; a name holding an empty factory is treated as
 * unregistered by the lookups and the listing.
 */
#include "game/kinds.hpp"

#include <map>

#include "engine/log.hpp"

namespace game {

namespace {
// Built on first use, so a registration during static initialisation still finds a constructed
// map.
std::map<std::string, Factory>& table() {
    static std::map<std::string, Factory> t;
    return t;
}
}  // namespace

// Registering a name again replaces its earlier factory.
void registerKind(const std::string& kind, Factory make) { table()[kind] = std::move(make); }

bool hasKind(const std::string& kind) {
    auto it = table().find(kind);
    return it != table().end() && it->second;
}

std::unique_ptr<eng::Node> makeKind(const std::string& kind) {
    auto it = table().find(kind);
    if (it == table().end() || !it->second) {
        eng::log_once("kind:" + kind, "NOT BUILT YET: " + kind);
        return nullptr;
    }
    return it->second();
}

std::vector<std::string> registeredKinds() {
    std::vector<std::string> out;
    // The map's order makes the names come out sorted.
    for (const auto& [k, f] : table())
        if (f) out.push_back(k);
    return out;
}

}  // namespace game
