#pragma once
// The advertising SDK's predefined banner sizes and docking positions.
//
//   auto banner = Ads::BannerView::Create(id, Ads::AdSize::SmartBanner, Ads::AdPosition::Top);
//
// Sizes are in density-independent pixels; the smart banner spans the screen
// width with a height chosen by the device, so it reports 0 x 0.

#include <string>

namespace Ads {

enum class AdPosition { Top, Bottom };

const char* AdPositionName(AdPosition position);  // "Top", "Bottom"

class AdSize {
public:
  constexpr AdSize(int width, int height) : width_(width), height_(height) {}

  static const AdSize Banner;           // standard banner, 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static const AdSize IABBanner;        // IAB full-size banner, 468 x 60
  static const AdSize Leaderboard;      // 728 x 90
  static const AdSize SmartBanner;      // full screen width

  constexpr int Width() const { return width_; }
  constexpr int Height() const { return height_; }
  constexpr bool IsSmartBanner() const { return smart_; }
  // "320x50", or "SmartBanner".
  std::string ToString() const;

  friend constexpr bool operator==(const AdSize&, const AdSize&) = default;

private:
  struct SmartTag {};
  constexpr explicit AdSize(SmartTag) : width_(0), height_(0), smart_(true) {}
  int width_;
  int height_;
  bool smart_ = false;
};

inline const AdSize AdSize::Banner{320, 50};
inline const AdSize AdSize::MediumRectangle{300, 250};
inline const AdSize AdSize::IABBanner{468, 60};
inline const AdSize AdSize::Leaderboard{728, 90};
inline const AdSize AdSize::SmartBanner{AdSize::SmartTag{}};

}  // namespace Ads
