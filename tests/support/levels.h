// The game's level table with one more row at the end, GRAND (10x10, its
// GRF look-alikes merged), in force while an object of this type lives:
// what adding a level to the table gives.
#pragma once
#include <vector>

#include "state/levels.h"

namespace support {

class extralevel {
 public:
  extralevel() : rows_(gamelevels.rows, gamelevels.rows + gamelevels.count) {
    rows_.push_back({"GRAND", 10, true, false});
    levels = {rows_.data(), static_cast<uint8_t>(rows_.size())};
  }
  ~extralevel() { levels = gamelevels; }
  extralevel(const extralevel&) = delete;
  extralevel& operator=(const extralevel&) = delete;

 private:
  std::vector<leveltype> rows_;
};

}  // namespace support
