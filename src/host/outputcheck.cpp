// Outputs kept apart from the inputs and from each other.
#include "host/outputcheck.h"

#include <strings.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace pc {

namespace {

// A file that exists as something other than a regular file (a device, a
// pipe, a folder): writing there replaces nothing.
bool special(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Two names of one file: the same file when both exist, else the same path
// once made whole (`x` and `./x` before either is written).
bool samefilenamed(const std::string& a, const std::string& b) {
  if (exists(a) || exists(b)) return samefile(a, b);
  std::error_code ea, eb;
  fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea);
  fs::path pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && pa == pb;
}

bool picturename(const std::string& name) {
  const size_t n = name.size();
  return n > 4 && name[0] != '.' &&
         (strcasecmp(name.c_str() + n - 4, ".GRF") == 0 || strcasecmp(name.c_str() + n - 4, ".PCX") == 0);
}

// The picture of folder that path names, by any name; empty for none.
std::string pictureunder(const std::string& path, const std::string& folder) {
  if (!exists(path) || special(path)) return "";
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (picturename(name) && samefile(path, it->path().string())) return name;
  }
  return "";
}

}  // namespace

// Its loop over the script's lines kept apart from outputsapart (script.cpp's
// takeline says why).
[[gnu::noinline]] std::vector<NamedOutput> namedoutputs(const Options& o, const std::vector<ScriptLine>& script) {
  std::vector<NamedOutput> out;
  for (const OptionRow& row : optiontable()) {
    const std::string* path = pathvalue(row, o);
    if ((row.flags & output) && path && !path->empty())
      out.push_back({std::string("--") + row.name, *path, (row.flags & appended) != 0, false});
  }
  for (const ScriptLine& line : script)
    if (line.op == ScriptOp::Shot)
      out.push_back({o.script + ":" + std::to_string(line.source) + ": shot", line.file, false, true});
  return out;
}

bool outputsapart(const Options& o, const std::vector<ScriptLine>& script, const std::string& folder,
                  std::string& error) {
  const std::vector<NamedOutput> outputs = namedoutputs(o, script);
  for (const NamedOutput& out : outputs) {
    if (!o.script.empty() && samefile(out.path, o.script)) {
      error = out.what + " " + out.path + " would write over the script " + o.script;
      return false;
    }
    const std::string picture = pictureunder(out.path, folder);
    if (!picture.empty()) {
      error = out.what + " " + out.path + " would write over the picture " + picture + " being played";
      return false;
    }
  }
  for (size_t i = 0; i < outputs.size(); i++) {
    for (size_t j = i + 1; j < outputs.size(); j++) {
      const NamedOutput &a = outputs[i], &b = outputs[j];
      if ((a.appended && b.appended) || (a.shot && b.shot) || special(a.path)) continue;
      if (samefilenamed(a.path, b.path)) {
        error = a.what + " " + a.path + " and " + b.what + " " + b.path + " name the same file";
        return false;
      }
    }
  }
  return true;
}

}  // namespace pc
