#pragma once
// A fake video network client for tests: records every call, with
// readiness set by the test.
//
//   auto fake = Fakes::FakeVideoAds::Install();
//   fake->SetReady("video", true);
//   fake->SetReadyAfter("banner", 3);     // false for 3 queries, then true
//   ... code under test ...
//   EXPECT_EQ(fake->shown, (std::vector<std::string>{"video"}));
//   EXPECT_EQ(fake->Count("IsReady banner"), 4);
//
// Calls are recorded as "Initialize <gameId> <true|false>", "IsReady <id>",
// "Show <id>", "ShowBanner <id>". Readiness is only what the test sets:
// Initialize is recorded, not required. Unknown placements are not ready.

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/VideoAdvertisement.h"

namespace Fakes {

class FakeVideoAds : public Ads::IVideoAdvertisementClient {
public:
  static std::shared_ptr<FakeVideoAds> Install() {
    auto fake = std::make_shared<FakeVideoAds>();
    Ads::VideoAdvertisement::SetClient(fake);
    return fake;
  }

  std::vector<std::string> calls;
  std::vector<std::string> shown;        // placements passed to Show
  std::vector<std::string> bannersShown; // placements passed to ShowBanner
  int initializeCount = 0;
  std::string gameId;
  bool testMode = false;

  void SetReady(const std::string& placementId, bool ready) {
    ready_[placementId] = ready;
    notReadyQueries_.erase(placementId);
  }
  // The next `queries` IsReady calls for the placement answer false, later ones true.
  void SetReadyAfter(const std::string& placementId, int queries) {
    ready_[placementId] = true;
    notReadyQueries_[placementId] = queries;
  }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  void Initialize(const std::string& id, bool test) override {
    ++initializeCount;
    gameId = id;
    testMode = test;
    calls.push_back("Initialize " + id + (test ? " true" : " false"));
  }
  bool IsReady(const std::string& placementId) override {
    calls.push_back("IsReady " + placementId);
    if (auto it = notReadyQueries_.find(placementId); it != notReadyQueries_.end() && it->second > 0) {
      --it->second;
      return false;
    }
    auto it = ready_.find(placementId);
    return it != ready_.end() && it->second;
  }
  void Show(const std::string& placementId) override {
    calls.push_back("Show " + placementId);
    shown.push_back(placementId);
  }
  void ShowBanner(const std::string& placementId) override {
    calls.push_back("ShowBanner " + placementId);
    bannersShown.push_back(placementId);
  }

private:
  std::map<std::string, bool> ready_;
  std::map<std::string, int> notReadyQueries_;
};

}  // namespace Fakes
