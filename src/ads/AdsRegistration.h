#pragma once
// Registers the advertising components: rewarded offers, interstitials and the banner.
namespace host {
class Registry;
}

namespace game {

void registerAds(host::Registry& registry);

}  // namespace game
