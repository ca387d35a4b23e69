// Costs of the save-file path: key derivation, enciphering and deciphering a
// preference store of 1,000 keys per table, the steps around them, and whole
// opens and saves of that store through the file store (in a temporary
// directory), next to the two key derivations they cannot avoid.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/Registration.h"
#include "persistence/Cryptography.h"
#include "persistence/Device.h"
#include "persistence/File.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/PrefsTables.h"
#include "persistence/RecordStream.h"
#include "platform/engine/Application.h"

namespace {

const Vesk::CipherKeys& ProjectKeys() {
  static const Vesk::CipherKeys keys = [] {
    Vesk::CipherKeys k;
    std::string error;
    if (!Vesk::Cryptography::Keys(k, error)) std::fprintf(stderr, "bench_persistence: %s\n", error.c_str());
    return k;
  }();
  return keys;
}

// A store with `perTable` keys in each of the ten tables.
Vesk::PrefsTables MakeStore(int perTable) {
  Vesk::PrefsTables t;
  for (int i = 0; i < perTable; ++i) {
    std::string key = "key_" + std::to_string(i);
    float f = static_cast<float>(i) * 0.37f;
    t.Int.InitKey(key, i * 7919);
    t.String.InitKey(key, "value number " + std::to_string(i));
    t.Float.InitKey(key, f);
    t.Bool.InitKey(key, i % 2 == 0);
    t.Quaternion.InitKey(key, {0, 0, f, 1});
    t.Vector2.InitKey(key, {f, -f});
    t.Vector3.InitKey(key, {f, -f, 2 * f});
    t.Sprite.InitKey(key, Vesk::PrefsType::SpriteRef{{"sprites/slime_" + std::to_string(i % 8) + ".png"}});
    t.Color.InitKey(key, {0.25f, 0.5f, 0.75f, 1});
    t.Color32.InitKey(key, {static_cast<uint8_t>(i), 128, 255, 255});
  }
  return t;
}

const std::string& StoreText() {
  static const std::string text = MakeStore(1000).ToJsonText();
  return text;
}

void BM_KeyDerivation(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  std::string key, error;
  for (auto _ : state) {
    Vesk::Cryptography::DeriveKey(keys, key, error);
    benchmark::DoNotOptimize(key.data());
  }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

// The derivations of one save and one open (Encrypt and Decrypt each derive).
void BM_KeyDerivationPair(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  std::string key, error;
  for (auto _ : state) {
    Vesk::Cryptography::DeriveKey(keys, key, error);
    benchmark::DoNotOptimize(key.data());
    Vesk::Cryptography::DeriveKey(keys, key, error);
    benchmark::DoNotOptimize(key.data());
  }
}
BENCHMARK(BM_KeyDerivationPair)->Unit(benchmark::kMicrosecond);

void BM_Encrypt1000KeysPerTable(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  const std::string& text = StoreText();
  std::string sealed, error;
  for (auto _ : state) {
    Vesk::Cryptography::Encrypt(text, keys, sealed, error);
    benchmark::DoNotOptimize(sealed.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Encrypt1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_EncryptDecrypt1000KeysPerTable(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  const std::string& text = StoreText();
  std::string sealed, back, error;
  for (auto _ : state) {
    Vesk::Cryptography::Encrypt(text, keys, sealed, error);
    Vesk::Cryptography::Decrypt(sealed, keys, back, error);
    benchmark::DoNotOptimize(back.data());
  }
  if (back != text) state.SkipWithError("round trip changed the text");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * 2));
}
BENCHMARK(BM_EncryptDecrypt1000KeysPerTable)->Unit(benchmark::kMillisecond);

// The steps around the cipher, for comparison: the tables' direct JSON writer
// and reader (PrefsText), and the general ones through a JSON tree.
void BM_TablesToJsonText1000KeysPerTable(benchmark::State& state) {
  const Vesk::PrefsTables store = MakeStore(1000);
  for (auto _ : state) {
    std::string text = store.ToJsonText();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_TablesToJsonText1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_TablesFromJsonText1000KeysPerTable(benchmark::State& state) {
  const std::string& text = StoreText();
  std::string error;
  for (auto _ : state) {
    Vesk::PrefsTables t;
    Vesk::PrefsTables::FromJsonText(text, t, error);
    benchmark::DoNotOptimize(&t);
  }
}
BENCHMARK(BM_TablesFromJsonText1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_TablesToJsonTreeText1000KeysPerTable(benchmark::State& state) {
  const Vesk::PrefsTables store = MakeStore(1000);
  for (auto _ : state) {
    std::string text = store.ToJson().dump(-1, ' ', false, Vesk::PrefsType::Json::error_handler_t::replace);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_TablesToJsonTreeText1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_TablesFromJsonTree1000KeysPerTable(benchmark::State& state) {
  const std::string& text = StoreText();
  std::string error;
  for (auto _ : state) {
    Vesk::PrefsTables t;
    Vesk::PrefsTables::FromJson(Vesk::PrefsType::Json::parse(text), t, error);
    benchmark::DoNotOptimize(&t);
  }
}
BENCHMARK(BM_TablesFromJsonTree1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_RecordStreamReadWrite1000KeysPerTable(benchmark::State& state) {
  std::string sealed, error, back;
  Vesk::Cryptography::Encrypt(StoreText(), ProjectKeys(), sealed, error);
  for (auto _ : state) {
    auto bytes = Vesk::RecordStream::Write(sealed);
    Vesk::RecordStream::Read(*bytes, back, error);
    benchmark::DoNotOptimize(back.data());
  }
}
BENCHMARK(BM_RecordStreamReadWrite1000KeysPerTable)->Unit(benchmark::kMicrosecond);

// ---- the file store ----------------------------------------------------------

// Points the persistent data directory at a fresh temporary folder (removed
// at exit) and registers the classes, once.
void PrepareStore() {
  static const bool prepared = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "slime-bench-XXXXXX").string();
    static std::string dir = ::mkdtemp(pattern.data()) ? pattern : std::string("slime-bench-data");
    Engine::Application::SetPersistentDataPath(dir);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    App::RegisterAllTypes();
    Vesk::Device::settings().logType = static_cast<Vesk::LogType>(0);
    return true;
  }();
  (void)prepared;
}

// The store with 1,000 keys in each table, opened (and so registered) once.
Vesk::PlayerPrefs& BigStore() {
  static Vesk::PlayerPrefs* store = [] {
    PrepareStore();
    Vesk::PlayerPrefs* p = Vesk::PlayerPrefs::instance();
    static_cast<Vesk::PrefsTables&>(*p) = MakeStore(1000);
    Vesk::PlayerPrefs::Save();
    return p;
  }();
  return *store;
}

void BM_Save1000KeysPerTable(benchmark::State& state) {
  Vesk::PlayerPrefs& store = BigStore();
  for (auto _ : state) Vesk::File::Save(store);
}
BENCHMARK(BM_Save1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_Open1000KeysPerTable(benchmark::State& state) {
  BigStore();
  for (auto _ : state) {
    auto opened = Vesk::File::Open<Vesk::PlayerPrefs>("");
    benchmark::DoNotOptimize(opened.get());
  }
}
BENCHMARK(BM_Open1000KeysPerTable)->Unit(benchmark::kMillisecond);

// Open plus save against the two key derivations (one for each), measured
// alternately in one loop so that both see the same machine load. The counter
// "ratio" is (open + save) / (two derivations); the goal is at most 1.3.
void BM_OpenSaveVersusDerivations(benchmark::State& state) {
  Vesk::PlayerPrefs& store = BigStore();
  const auto& keys = ProjectKeys();
  using Clock = std::chrono::steady_clock;
  Clock::duration store_time{}, derive_time{};
  std::string key, error;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto opened = Vesk::File::Open<Vesk::PlayerPrefs>("");
    Vesk::File::Save(store);
    auto t1 = Clock::now();
    Vesk::Cryptography::DeriveKey(keys, key, error);
    Vesk::Cryptography::DeriveKey(keys, key, error);
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(opened.get());
    benchmark::DoNotOptimize(key.data());
    store_time += t1 - t0;
    derive_time += t2 - t1;
  }
  auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["open_save_ms"] = ms(store_time);
  state.counters["derivations_ms"] = ms(derive_time);
  state.counters["ratio"] = ms(store_time) / ms(derive_time);
}
BENCHMARK(BM_OpenSaveVersusDerivations)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
