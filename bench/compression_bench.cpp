// Compression coder benchmark beside gzip, zstd and xz, on real files.
//
// Usage:
//   build/bench/compression_bench [file...]      (default: the corpus below)
//   RUNS=5 build/bench/compression_bench         (best of RUNS, default 3)
//
// The default corpus is read from the machine: text.txt is the licence texts
// and the packages' copyright files under /usr/share concatenated (8 MB at
// most), binary.bin a program (/usr/bin/cmake, or the first of a few others
// found). Each file is measured in one run with
//   - ours from file to file (CompressFile, ExpandFile), as the package
//     commands use it, and in memory (CompressBytes, ExpandBytes);
//   - ours compressing with the reference match finder, the tree walk the fast
//     one must agree with (the stream is checked to be the same);
//   - gzip -1, gzip -6, zstd -3 and xz -6 as commands from file to file (their
//     times include starting the process, about a millisecond).
// Speeds are MB/s of uncompressed data (1 MB = 10^6 bytes) over processor
// time (user and system, the commands' included), the best of RUNS;
// "comp/gz-6" and "exp/gz-6" divide a speed by gzip -6's on the same file.
// The machine may be busy: compare the columns of one run, not numbers
// between runs.
// Exits 1 if anything does not expand back to the original or the two match
// finders disagree, 2 if there is no corpus to read.
#include <malloc.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "package/byte_stream.h"
#include "package/compression.h"
#include "package/lzhuf_compressor.h"
#include "platform/posix/posix_file_system.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kTextCorpusSize = 8'000'000;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Licence texts first, then the copyright files in a fixed (sorted) order.
std::string TextCorpus() {
  std::vector<fs::path> paths;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/share/common-licenses", error)) {
    if (entry.is_regular_file()) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<fs::path> copyrights;
  for (const auto& entry : fs::directory_iterator("/usr/share/doc", error)) {
    fs::path copyright = entry.path() / "copyright";
    if (fs::is_regular_file(copyright, error)) copyrights.push_back(copyright);
  }
  std::sort(copyrights.begin(), copyrights.end());
  paths.insert(paths.end(), copyrights.begin(), copyrights.end());
  std::string text;
  for (const fs::path& path : paths) {
    if (text.size() >= kTextCorpusSize) break;
    text += ReadFile(path);
  }
  if (text.size() > kTextCorpusSize) text.resize(kTextCorpusSize);
  return text;
}

std::string BinaryCorpus() {
  for (const char* path : {"/usr/bin/cmake", "/usr/bin/clang", "/usr/bin/gdb", "/usr/bin/perl"}) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) return ReadFile(path);
  }
  return {};
}

// Processor time (user and system) of this process and of the commands it
// has run and waited for. On a shared machine, waiting for a processor
// counts in elapsed time but not here, so runs compare more fairly.
double ProcessorSeconds() {
  auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + time.tv_usec / 1e6; };
  rusage self{}, children{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) + seconds(children.ru_stime);
}

double BestSeconds(int runs, const std::function<bool()>& work, bool& ok) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    const double start = ProcessorSeconds();
    ok = work() && ok;
    best = std::min(best, ProcessorSeconds() - start);
  }
  return best;
}

struct Measure {
  std::string name;
  size_t packed_size = 0;
  double compress_seconds = 0;
  double expand_seconds = 0;  // 0: not measured
};

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// An external program: `program level -c file > packed`, then `program -dc packed > out`.
std::optional<Measure> MeasureProgram(const std::string& program, const std::string& level, const fs::path& path,
                                      const std::string& original, int runs) {
  fs::path packed = path.string() + "." + program + level;
  fs::path out = path.string() + ".out";
  std::string compress = program + " " + level + " -c " + Quoted(path) + " > " + Quoted(packed);
  std::string expand = program + " -dc " + Quoted(packed) + " > " + Quoted(out);
  if (!Run("command -v " + program + " > /dev/null")) return std::nullopt;
  bool ok = true;
  Measure measure{program + " " + level};
  measure.compress_seconds = BestSeconds(runs, [&] { return Run(compress); }, ok);
  measure.expand_seconds = BestSeconds(runs, [&] { return Run(expand); }, ok);
  if (!ok || ReadFile(out) != original) {
    std::fprintf(stderr, "%s: %s failed\n", path.filename().c_str(), measure.name.c_str());
    return std::nullopt;
  }
  measure.packed_size = fs::file_size(packed);
  fs::remove(packed);
  fs::remove(out);
  return measure;
}

double Speed(size_t bytes, double seconds) { return seconds > 0 ? bytes / 1e6 / seconds : 0; }

void Print(const Measure& m, size_t size, const Measure* gzip6) {
  double compress = Speed(size, m.compress_seconds), expand = Speed(size, m.expand_seconds);
  std::printf("  %-36s %10zu %6.3f %9.1f ", m.name.c_str(), m.packed_size, static_cast<double>(m.packed_size) / size,
              compress);
  if (m.expand_seconds > 0) {
    std::printf("%9.1f", expand);
  } else {
    std::printf("%9s", "-");
  }
  if (gzip6) {
    double gzip_compress = Speed(size, gzip6->compress_seconds), gzip_expand = Speed(size, gzip6->expand_seconds);
    std::printf(" %9.2f", compress / gzip_compress);
    if (m.expand_seconds > 0) {
      std::printf(" %9.2f", expand / gzip_expand);
    } else {
      std::printf(" %9s", "-");
    }
  }
  std::printf("\n");
}

// Everything for one file; false if something did not round-trip.
bool MeasureFile(const fs::path& path, int runs) {
  const std::string original = ReadFile(path);
  const size_t size = original.size();
  const fs::path packed = path.string() + ".ixz";
  const fs::path out = path.string() + ".out";
  ixo::platform::PosixFileSystem files;
  bool ok = true;
  std::vector<Measure> ours;

  Measure file_to_file{"ours, file (Compress/ExpandFile)"};
  file_to_file.compress_seconds =
      BestSeconds(runs, [&] { return static_cast<bool>(ixo::CompressFile(path.string(), packed.string())); }, ok);
  file_to_file.expand_seconds = BestSeconds(
      runs, [&] { return static_cast<bool>(ixo::ExpandFile(files, packed.string(), out.string())); }, ok);
  const std::string stream = ReadFile(packed);
  file_to_file.packed_size = stream.size();
  ok = ok && ReadFile(out) == original;
  ours.push_back(file_to_file);

  Measure in_memory{"ours, memory (Compress/ExpandBytes)"};
  std::string memory_stream;
  in_memory.compress_seconds = BestSeconds(runs, [&] {
    memory_stream = ixo::CompressBytes(original);
    return true;
  }, ok);
  std::optional<std::string> expanded;
  in_memory.expand_seconds = BestSeconds(runs, [&] {
    expanded = ixo::ExpandBytes(memory_stream);
    return expanded.has_value();
  }, ok);
  in_memory.packed_size = memory_stream.size();
  ok = ok && memory_stream == stream && expanded == original;
  ours.push_back(in_memory);

  Measure reference{"ours, reference match finder"};
  std::string reference_stream;
  reference.compress_seconds = BestSeconds(runs, [&] {
    reference_stream.clear();
    ixo::MemorySource source(original);
    ixo::StringSink sink(reference_stream);
    return ixo::CompressStreamWithReferenceFinder(source, static_cast<uint32_t>(size), sink);
  }, ok);
  reference.packed_size = reference_stream.size();
  ok = ok && reference_stream == stream;
  ours.push_back(reference);
  fs::remove(packed);
  fs::remove(out);
  if (!ok) std::fprintf(stderr, "%s: our coder did not round-trip or the match finders disagree\n", path.c_str());

  std::vector<Measure> others;
  const std::pair<const char*, const char*> programs[] = {{"gzip", "-1"}, {"gzip", "-6"}, {"zstd", "-3"}, {"xz", "-6"}};
  for (const auto& [program, level] : programs) {
    if (std::optional<Measure> measure = MeasureProgram(program, level, path, original, runs)) {
      others.push_back(*measure);
    }
  }
  const Measure* gzip6 = nullptr;
  for (const Measure& measure : others) {
    if (measure.name == "gzip -6") gzip6 = &measure;
  }

  std::printf("%s: %zu bytes\n", path.filename().c_str(), size);
  std::printf("  %-36s %10s %6s %9s %9s %9s %9s\n", "", "packed", "ratio", "comp MB/s", "exp MB/s", "comp/gz-6",
              "exp/gz-6");
  for (const Measure& measure : ours) Print(measure, size, gzip6);
  for (const Measure& measure : others) Print(measure, size, gzip6);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  // Large buffers come fresh from the system in every run, as in a one-off
  // call; otherwise the allocator keeps them after the first run and the
  // page faults of filling new memory vanish from the best of RUNS.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const char* runs_text = std::getenv("RUNS");
  const int runs = runs_text ? std::max(1, std::atoi(runs_text)) : 3;
  const fs::path folder = fs::temp_directory_path() / "ixo_compression_bench";
  fs::create_directories(folder);

  std::vector<fs::path> paths;
  if (argc > 1) {
    // Copied into the work folder, where the packed and expanded files go.
    for (int i = 1; i < argc; ++i) {
      fs::path copy = folder / fs::path(argv[i]).filename();
      if (!WriteFile(copy, ReadFile(argv[i]))) return 2;
      paths.push_back(copy);
    }
  } else {
    for (const auto& [name, bytes] : {std::pair{"text.txt", TextCorpus()}, std::pair{"binary.bin", BinaryCorpus()}}) {
      if (bytes.empty() || !WriteFile(folder / name, bytes)) return 2;
      paths.push_back(folder / name);
    }
  }

  int status = 0;
  for (const fs::path& path : paths) {
    if (!MeasureFile(path, runs)) status = 1;
  }
  std::printf("speeds: MB/s of uncompressed data over processor time, best of %d; ratio = packed / original size\n",
              runs);
  return status;
}
