/*
 * Holds the one process-wide client factory and passes SDK initialization to whichever factory is
 * installed at that moment.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/DummyAdMobClient.h"
#include "platform/base/ProcessStatics.h"

namespace Ads {
namespace {

// Built on first use; a process reset puts a new substitute in place of an installed factory.
std::shared_ptr<IAdMobClientFactory>& Installed() {
  static std::shared_ptr<IAdMobClientFactory> factory = std::make_shared<DummyAdMobClientFactory>();
  static const bool forgettable =
      Engine::ProcessStatics::OnReset([] { factory = std::make_shared<DummyAdMobClientFactory>(); });
  (void)forgettable;
  return factory;
}

}  // namespace

void MobileAds::Initialize(const std::string& appId) { ClientFactory()->Initialize(appId); }

void MobileAds::SetClientFactory(std::shared_ptr<IAdMobClientFactory> factory) {
  // Keeps ClientFactory from returning null, so callers dereference it unchecked.
  if (!factory) factory = std::make_shared<DummyAdMobClientFactory>();
  Installed() = std::move(factory);
}

std::shared_ptr<IAdMobClientFactory> MobileAds::ClientFactory() { return Installed(); }

}  // namespace Ads
