/*
 * Gives the text forms of docking positions and banner sizes.
 */
#include "platform/ads/AdSize.h"

namespace Ads {

const char* AdPositionName(AdPosition position) {
  return position == AdPosition::Top ? "Top" : "Bottom";
}

std::string AdSize::ToString() const {
  // Tested first, as the stored zeros would otherwise print "0x0".
  if (smart_) return "SmartBanner";
  return std::to_string(width_) + "x" + std::to_string(height_);
}

}  // namespace Ads
