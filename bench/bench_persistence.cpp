// Costs of the save-file path: key derivation, enciphering and deciphering a
// preference store of 1,000 keys per table, and the steps around them.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "persistence/Cryptography.h"
#include "persistence/PrefsTables.h"
#include "persistence/RecordStream.h"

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

// The steps around the cipher, for comparison.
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

}  // namespace

BENCHMARK_MAIN();
