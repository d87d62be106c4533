// The music macro player: strings of notes, lengths, octaves, tempo and
// articulation turned into tones on the PC speaker. Settings carry over from
// one string to the next, so a long tune is a list of short strings that the
// caller plays in turn and can stop between.
#include "sound/music.h"

#include <cstddef>

#include "platform/clock.h"
#include "platform/speaker.h"

musicstatetype musicstate = {48, 45, 5, 200, 7, 0, 0, nullptr, 0, 0, nullptr};

// Equal temperament, A of octave 3 at 440 Hz; entry 0 is silence.
const uint16_t notefreq[121] = {
    0,
    33,    35,    37,    39,    41,    44,    46,    49,    52,    55,    58,    62,
    65,    69,    73,    78,    82,    87,    93,    98,    104,   110,   117,   123,
    131,   139,   147,   156,   165,   175,   185,   196,   208,   220,   233,   247,
    262,   277,   294,   311,   330,   349,   370,   392,   416,   440,   466,   494,
    523,   554,   587,   622,   659,   698,   740,   784,   831,   880,   932,   988,
    1047,  1109,  1175,  1245,  1319,  1397,  1480,  1568,  1661,  1760,  1865,  1976,
    2093,  2217,  2349,  2489,  2637,  2794,  2960,  3136,  3322,  3520,  3729,  3951,
    4186,  4435,  4699,  4978,  5274,  5588,  5920,  6272,  6646,  7040,  7459,  7902,
    8372,  8870,  9398,  9956,  10548, 11176, 11840, 12544, 13292, 14080, 14918, 15804,
    16744, 17740, 18796, 19912, 21096, 22352, 23680, 25088, 26584, 28160, 29836, 31608,
};

tuneentry tunebuffer[256];
uint16_t tunelength = 0;

// Waits are measured on the clock, so a unit is exact without counting loop
// iterations; the count keeps its start value for anyone who reads it.
uint16_t unitloops = 500;

namespace {

constexpr unsigned maxstring = 127;
constexpr uint16_t topoctave = 9 * 12;
constexpr uint16_t topnote = 120;

char workbuffer[maxstring + 1];

// Semitone of each note letter A to G, counted from C = 1.
constexpr uint8_t semitone[7] = {10, 12, 1, 3, 5, 6, 8};

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isdigitchar(char c) { return c >= '0' && c <= '9'; }

// A run of decimal digits, none giving 0. Very long runs stop growing at
// 65535 instead of wrapping; every caller clamps far below that anyway.
unsigned readnumber(const char*& p) {
  unsigned n = 0;
  while (isdigitchar(*p)) {
    n = n * 10 + static_cast<unsigned>(*p - '0');
    if (n > 65535) n = 65535;
    p++;
  }
  return n;
}

unsigned clampnumber(unsigned n, unsigned lo, unsigned hi) { return n < lo ? lo : (n > hi ? hi : n); }

// A new articulation or tempo keeps the default length and splits it anew.
void resplit() {
  uint32_t total = static_cast<uint32_t>(musicstate.ontime) + musicstate.offtime;
  musicstate.ontime = static_cast<uint16_t>(total * musicstate.articulation / 8);
  musicstate.offtime = static_cast<uint16_t>(total - musicstate.ontime);
}

// Appends a sounding entry and the silent one after it; returns the index of
// the sounding entry. A string within the limit never fills the buffer.
int append(uint16_t note, uint16_t on, uint16_t off) {
  if (tunelength + 2 > 256) return -1;
  int at = tunelength;
  tunebuffer[tunelength++] = {note, on};
  tunebuffer[tunelength++] = {0, off};
  return at;
}

// The entries of the length d, split by the articulation.
void setlength(int last, unsigned n) {
  uint16_t d = static_cast<uint16_t>(musicstate.wholenote / clampnumber(n, 1, 64));
  uint16_t on = static_cast<uint16_t>(static_cast<uint32_t>(d) * musicstate.articulation / 8);
  tunebuffer[last].duration = on;
  tunebuffer[last + 1].duration = static_cast<uint16_t>(d - on);
}

// Reads the work buffer into tunebuffer, changing the settings as it goes.
void parse() {
  tunelength = 0;
  int last = -1;  // sounding entry of the last note or pause of this string
  const char* p = workbuffer;
  for (;;) {
    char c = fold(*p++);
    if (c == 0) return;
    if (c >= 'A' && c <= 'G') {
      uint16_t note = static_cast<uint16_t>(musicstate.octave + semitone[c - 'A']);
      last = append(note, musicstate.ontime, musicstate.offtime);
    } else if (isdigitchar(c)) {
      p--;
      unsigned n = readnumber(p);
      if (last >= 0) setlength(last, n);
    } else {
      switch (c) {
        case '#':
        case '+':
          // Nothing to sharpen before the first note; never past the table.
          if (last >= 0 && tunebuffer[last].note < topnote) tunebuffer[last].note++;
          break;
        case '-':
          if (last >= 0 && tunebuffer[last].note > 0) tunebuffer[last].note--;
          break;
        case '.':
          if (last >= 0) {
            uint32_t d = tunebuffer[last].duration;
            d += d / 2;
            tunebuffer[last].duration = static_cast<uint16_t>(d > 65535 ? 65535 : d);
          }
          break;
        case 'P':
          last = append(0, musicstate.ontime, 0);
          break;
        case 'N': {
          if (*p == 0) return;
          unsigned n = readnumber(p);
          if (n > topnote) n = topnote;
          last = append(static_cast<uint16_t>(n), musicstate.ontime, musicstate.offtime);
          break;
        }
        case 'O': {
          char o = *p;
          if (o == 0) return;
          p++;
          musicstate.octave = static_cast<uint8_t>(isdigitchar(o) ? (o - '0') * 12 : topoctave);
          break;
        }
        case '>':
          if (musicstate.octave < topoctave) musicstate.octave = static_cast<uint8_t>(musicstate.octave + 12);
          break;
        case '<':
          if (musicstate.octave > 0) musicstate.octave = static_cast<uint8_t>(musicstate.octave - 12);
          break;
        case 'L': {
          if (*p == 0) return;
          unsigned n = clampnumber(readnumber(p), 1, 64);
          uint16_t d = static_cast<uint16_t>(musicstate.wholenote / n);
          musicstate.ontime = static_cast<uint16_t>(static_cast<uint32_t>(d) * musicstate.articulation / 8);
          musicstate.offtime = static_cast<uint16_t>(d - musicstate.ontime);
          break;
        }
        case 'T': {
          if (*p == 0) return;
          unsigned n = clampnumber(readnumber(p), 30, 255);
          musicstate.wholenote = static_cast<uint16_t>((6000 / n) * 4);
          resplit();
          break;
        }
        case 'M': {
          char m = fold(*p);
          if (m == 0) return;
          p++;
          if (m == 'F') musicstate.background = 0;
          else if (m == 'B') musicstate.background = 1;
          else if (m == 'N' || m == 'L' || m == 'S') {
            musicstate.articulation = m == 'N' ? 7 : (m == 'L' ? 8 : 6);
            resplit();
          }
          break;
        }
        default:
          break;  // blanks, X and the like are only for the reader
      }
    }
  }
}

void playforeground() {
  for (uint16_t i = 0; i < tunelength; i++)
    if (tunebuffer[i].duration != 0) playtone(notefreq[tunebuffer[i].note], tunebuffer[i].duration);
}

void startbackground() {
  musicstate.current = &tunebuffer[0];
  musicstate.entrycount = tunelength;
  musicstate.remaining = static_cast<int16_t>(tunelength);
  uint16_t hz = notefreq[tunebuffer[0].note];
  setfrequency(hz);
  musicstate.timeleft = static_cast<int16_t>(tunebuffer[0].duration);
  if (hz != 0) setspeaker(1);
  musicstate.savedtick = pc::gettickhandler();
  pc::settickhandler(tunetick);
}

}  // namespace

uint16_t playtune(const char* tune) {
  // Strings longer than the limit are cut to it rather than overrunning.
  unsigned n = 0;
  while (n < maxstring && tune[n] != 0) {
    workbuffer[n] = tune[n];
    n++;
  }
  workbuffer[n] = 0;

  // A background string still playing ends first.
  while (musicstate.remaining > 0) delay(1);

  parse();
  if (tunelength == 0) return 0;
  if (musicstate.background == 0) playforeground();
  else startbackground();
  return 0;
}

void tunetick() {
  musicstate.timeleft = static_cast<int16_t>(musicstate.timeleft - 6);
  if (musicstate.timeleft > 0) return;
  musicstate.remaining = static_cast<int16_t>(musicstate.remaining - 1);
  if (musicstate.remaining > 0) {
    musicstate.current++;
    setspeaker(0);
    uint16_t hz = notefreq[musicstate.current->note];
    if (hz != 0) {
      setfrequency(hz);
      setspeaker(1);
    }
    musicstate.timeleft = static_cast<int16_t>(musicstate.current->duration);
  } else {
    setspeaker(0);
    musicstate.remaining = 0;
    pc::settickhandler(musicstate.savedtick);
  }
}

uint16_t setspeaker(uint16_t on) {
  unsigned char bits = inportb(0x61);
  outportb(0x61, static_cast<unsigned char>(on == 1 ? (bits | 3) : (bits & ~3)));
  return 0;
}

uint16_t setfrequency(uint16_t hertz) {
  if (hertz < 32) return 0;
  uint32_t divisor = 1193280ul / hertz;
  outportb(0x43, 0xB6);
  outportb(0x42, static_cast<unsigned char>(divisor & 0xFF));
  outportb(0x42, static_cast<unsigned char>((divisor >> 8) & 0xFF));
  return 0;
}

uint16_t playtone(uint16_t hertz, uint16_t units) {
  if (hertz != 0) {
    setfrequency(hertz);
    setspeaker(1);
  }
  waitunits(units);
  setspeaker(0);
  return 0;
}

void waitunits(uint16_t units) { pc::waitmusicunits(units); }

uint16_t calibratedelay() {
  // The unit is measured on the clock at every wait, so there is nothing to
  // calibrate and no second of start-up to spend on it.
  unitloops = 500;
  return 0;
}
