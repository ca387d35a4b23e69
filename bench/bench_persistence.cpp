// Costs of the save-file path: key derivation, enciphering and deciphering a
// preference store of 1,000 keys per table, the steps around them, and whole
// opens and saves of that store through the file store (in a temporary
// directory), next to the floor of one durable write and one read of the
// same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "persistence/SavedBytes.h"
#include "platform/engine/Application.h"
#include "platform/os/Files.h"

namespace {

const Vesk::CipherKeys& ProjectKeys() {
  static const Vesk::CipherKeys keys = [] {
    Engine::Result<Vesk::CipherKeys> k = Vesk::Cryptography::Keys();
    if (!k) std::fprintf(stderr, "bench_persistence: %s\n", k.error().message.c_str());
    return k.value_or({});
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
  for (auto _ : state) {
    Engine::Result<std::string> key = Vesk::Cryptography::DeriveKey(keys);
    benchmark::DoNotOptimize(key.value().data());
  }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

void BM_Encrypt1000KeysPerTable(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  const std::string& text = StoreText();
  for (auto _ : state) {
    Engine::Result<std::string> sealed = Vesk::Cryptography::Encrypt(text, keys);
    benchmark::DoNotOptimize(sealed.value().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["json_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Encrypt1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_EncryptDecrypt1000KeysPerTable(benchmark::State& state) {
  const auto& keys = ProjectKeys();
  const std::string& text = StoreText();
  std::string back;
  for (auto _ : state) {
    Engine::Result<std::string> sealed = Vesk::Cryptography::Encrypt(text, keys);
    back = Vesk::Cryptography::Decrypt(sealed.value(), keys).value_or({});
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
  for (auto _ : state) {
    Vesk::PrefsTables t;
    if (!Vesk::PrefsTables::FromJsonText(text, t)) state.SkipWithError("the text did not read");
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
  for (auto _ : state) {
    Vesk::PrefsTables t;
    if (!Vesk::PrefsTables::FromJson(Vesk::PrefsType::Json::parse(text), t))
      state.SkipWithError("the tree did not read");
    benchmark::DoNotOptimize(&t);
  }
}
BENCHMARK(BM_TablesFromJsonTree1000KeysPerTable)->Unit(benchmark::kMillisecond);

void BM_RecordStreamReadWrite1000KeysPerTable(benchmark::State& state) {
  const std::string sealed = Vesk::Cryptography::Encrypt(StoreText(), ProjectKeys()).value_or({});
  for (auto _ : state) {
    auto bytes = Vesk::RecordStream::Write(sealed);
    Engine::Result<std::string> back = Vesk::RecordStream::Read(*bytes);
    benchmark::DoNotOptimize(back.value().data());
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

// The floor of an open and a save: what no store can avoid, one durable
// write of the saved file's bytes (write to a temporary file, fsync, rename,
// fsync of the folder) and one read of them. Plain system calls, beside the
// store's own file (the same folder and disk). False when a call fails.
bool DurableWriteAndRead(const std::string& path, const std::string& bytes, std::string& back) {
  const std::string temp = path + ".floor";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok && ::rename(temp.c_str(), path.c_str()) == 0;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  ok = ::fsync(dirFd) == 0 && ok;
  ::close(dirFd);
  fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  ok = ::fstat(fd, &st) == 0 && ok;
  back.resize(static_cast<std::size_t>(st.st_size));
  ok = ::read(fd, back.data(), back.size()) == static_cast<ssize_t>(back.size()) && ok;
  ::close(fd);
  return ok;
}

// Open plus save of the store against the floor above, with the bytes of the
// store's file, measured alternately in one loop so that both see the same
// machine load. The counter "ratio" is (open + save) / floor; the goal is at
// most 1.3.
void BM_OpenSaveVersusDurableWriteAndRead(benchmark::State& state) {
  Vesk::PlayerPrefs& store = BigStore();
  Engine::Result<std::string> read = Engine::Files::Read(store.path(), Vesk::SavedBytes::kMaxFileSize);
  if (!read) {
    state.SkipWithError(read.error().message.c_str());
    return;
  }
  const std::string& bytes = *read;
  const std::string floorPath = store.path() + "-floor";
  using Clock = std::chrono::steady_clock;
  Clock::duration storeTime{}, floorTime{};
  std::string back;
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto opened = Vesk::File::Open<Vesk::PlayerPrefs>("");
    Vesk::File::Save(store);
    auto t1 = Clock::now();
    if (!DurableWriteAndRead(floorPath, bytes, back)) {
      state.SkipWithError("the floor's write or read failed");
      break;
    }
    auto t2 = Clock::now();
    benchmark::DoNotOptimize(opened.get());
    benchmark::DoNotOptimize(back.data());
    storeTime += t1 - t0;
    floorTime += t2 - t1;
  }
  if (back != bytes) state.SkipWithError("the floor read back other bytes");
  auto ms = [&](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["open_save_ms"] = ms(storeTime);
  state.counters["floor_ms"] = ms(floorTime);
  state.counters["ratio"] = ms(storeTime) / ms(floorTime);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OpenSaveVersusDurableWriteAndRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
