/*
 * Carries the keywords and test device ids for one ad load, in the order they were added. Builder
 * collects them and Build passes them to the private constructor; after that the request offers
 * only const access.
 */
#pragma once
// One request for an advertisement, made fresh for every load.
//
//   Ads::AdRequest request = Ads::AdRequest::Builder().Build();   // default options
//   banner->LoadAd(request);

#include <string>
#include <utility>
#include <vector>

namespace Ads {

class AdRequest {
public:
  class Builder {
  public:
    Builder& AddKeyword(std::string keyword) {
      keywords_.push_back(std::move(keyword));
      return *this;
    }
    Builder& AddTestDevice(std::string deviceId) {
      testDevices_.push_back(std::move(deviceId));
      return *this;
    }
    // Passes copies, so the builder can be used again and later additions leave earlier requests
    // unchanged.
    AdRequest Build() const { return AdRequest(keywords_, testDevices_); }

  private:
    std::vector<std::string> keywords_;
    std::vector<std::string> testDevices_;
  };

  const std::vector<std::string>& Keywords() const { return keywords_; }
  const std::vector<std::string>& TestDevices() const { return testDevices_; }

private:
  AdRequest(std::vector<std::string> keywords, std::vector<std::string> testDevices)
      : keywords_(std::move(keywords)), testDevices_(std::move(testDevices)) {}
  std::vector<std::string> keywords_;
  std::vector<std::string> testDevices_;
};

}  // namespace Ads
