#pragma once
// The two enumerations shared by the monetization subsystem.
//
//   Monetization::Show({AdType::BANNER_TOP, AdType::INTERSTITIAL});
//   admob->bannerTopSize = AdSize::SMART_BANNER;   // mapped by AdMob::GetAdSize
//
// Settings assets store them as their integer values.

#include <cstdint>

namespace Vesk {

enum class AdType : std::int32_t {
  BANNER_TOP = 0,     // the banner docked at the top of the screen
  BANNER_BOTTOM = 1,  // the banner docked at the bottom of the screen
  INTERSTITIAL = 2,   // the full-screen interstitial
};

// The size of a banner as chosen in the AdMob settings.
enum class AdSize : std::int32_t {
  BANNER = 0,
  SMART_BANNER = 1,
  IAB_BANNER = 2,
  LEADERBOARD = 3,
  MEDIUM_RECTANGLE = 4,
};

}  // namespace Vesk
