// The speaker's sound into a WAV file (--wav): mono, 16-bit, 44100 Hz,
// rendered by the same synthesiser as the window's audio, on the clock in use.
// Samples are written as the clock passes each change; the header's sizes
// are filled in when the file is closed.
#include "host/wav.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/speaker.h"
#include "platform/private/synth.h"

namespace pc {
namespace {

constexpr unsigned wavrate = 44100;
// The sizes in the header are 32 bits: the most sound a file holds.
constexpr uint64_t maxdatabytes = (0xFFFFFFFFull - 36) & ~1ull;
constexpr int64_t maxsamples = maxdatabytes / 2;

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v & 0xFF));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(std::vector<unsigned char>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

std::vector<unsigned char> header(uint32_t databytes) {
  std::vector<unsigned char> b;
  for (char c : {'R', 'I', 'F', 'F'}) b.push_back(static_cast<unsigned char>(c));
  put32(b, 36 + databytes);
  for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) b.push_back(static_cast<unsigned char>(c));
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, wavrate);
  put32(b, wavrate * 2);
  put16(b, 2);   // bytes per frame
  put16(b, 16);  // bits per sample
  for (char c : {'d', 'a', 't', 'a'}) b.push_back(static_cast<unsigned char>(c));
  put32(b, databytes);
  return b;
}

class WavSink : public SpeakerSink {
 public:
  WavSink(std::unique_ptr<Output> out, double startms)
      : out_(std::move(out)), file_(out_->file()), startms_(startms), synth_(wavrate) {
    if (speakeron()) synth_.change(0, true, speakerdivisor());
  }

  void speakerchange(const SpeakerChange& change) override {
    double at = samplesat(change.ms);
    synth_.change(at, change.on, change.divisor);
    // Everything before the change is settled: later changes come later.
    renderto(static_cast<int64_t>(at) - SpeakerSynth::halfwidth - 1);
  }

  // Renders up to the present, fills in the header and completes the file;
  // false with "PATH: cause".
  bool finish(double nowms, std::string& error) {
    renderto(static_cast<int64_t>(samplesat(nowms)));
    std::vector<unsigned char> h = header(static_cast<uint32_t>(synth_.position() * 2));
    // A pipe keeps the sizes of the first header: it cannot go back.
    if (std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h.data(), 1, h.size(), file_) != h.size())
      out_->writefailed(errno);
    file_ = nullptr;
    if (out_->commit()) return true;
    error = out_->error();
    return false;
  }

 private:
  double samplesat(double ms) const { return (ms - startms_) * wavrate / 1000.0; }

  void renderto(int64_t end) {
    if (end > maxsamples) {
      // A run longer than the format holds (a window left open for half a
      // day): the file ends there, and is reported as failed.
      end = maxsamples;
      out_->writefailed(EFBIG);
    }
    int16_t block[1024];
    while (synth_.position() < end) {
      auto n = static_cast<size_t>(std::min<int64_t>(end - synth_.position(), 1024));
      synth_.render(block, n);
      // Little-endian samples, whatever the host.
      unsigned char bytes[2048];
      for (size_t i = 0; i < n; i++) {
        auto v = static_cast<uint16_t>(block[i]);
        bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
      }
      if (std::fwrite(bytes, 1, 2 * n, file_) != 2 * n) out_->writefailed(errno);
    }
  }

  std::unique_ptr<Output> out_;
  std::FILE* file_;
  double startms_;
  SpeakerSynth synth_;
};

std::unique_ptr<WavSink> wav;

}  // namespace

bool wavcanhold(const std::vector<ScriptLine>& script, std::string& error) {
  double ms = 0;
  for (const ScriptLine& line : script)
    if (line.op == ScriptOp::Wait) ms += line.ms;
  if (ms * wavrate / 1000.0 < static_cast<double>(maxsamples)) return true;
  const long minutes = static_cast<long>(static_cast<double>(maxsamples) / wavrate / 60);
  error = "the script waits " + std::to_string(static_cast<long>(ms / 3600000)) + " hours " +
          std::to_string(static_cast<long>(ms / 60000) % 60) + " minutes in all, and a WAV file holds at most " +
          std::to_string(minutes / 60) + " hours " + std::to_string(minutes % 60) + " minutes of sound";
  return false;
}

bool openwav(const std::string& path) {
  closewav();
  auto out = std::make_unique<Output>();
  if (!out->open(path)) {
    outputfailed("sound file", out->error());
    return false;
  }
  std::vector<unsigned char> h = header(0);
  if (std::fwrite(h.data(), 1, h.size(), out->file()) != h.size()) out->writefailed(errno);
  // The file starts where the clock is now; before a backend exists that is 0.
  wav = std::make_unique<WavSink>(std::move(out), 0.0);
  addspeakersink(wav.get());
  return true;
}

void closewav() {
  if (!wav) return;
  removespeakersink(wav.get());
  std::string error;
  if (!wav->finish(now(), error)) outputfailed("sound file", error);
  wav.reset();
}

}  // namespace pc
