// SPDX-License-Identifier: MIT
#include "cli/ConfigFile.h"

#include <nlohmann/json.hpp>

#include "cli/OptionFile.h"
#include "cli/ReportOptions.h"

namespace pagetally::cli {
namespace {

using Json = nlohmann::json;

// Compares the key with the option name less its leading "--", so "budget" matches "--budget".
// "config" is refused so that one file cannot name another, and both refused keys end up reported
// as unknown.
const ReportOption* OptionNamed(std::string_view key) {
  if (key == "config" || key == "help") return nullptr;
  for (const ReportOption& option : ReportOptions()) {
    if (option.name.substr(2) == key) return &option;
  }
  return nullptr;
}

// Each string of an array, or the error.
bool Strings(const Json& value, std::vector<std::string>& items) {
  if (!value.is_array()) return false;
  for (const Json& item : value) {
    if (!item.is_string()) return false;
    // On failure `items` may keep the strings read so far; use it only when the result is true.
    items.push_back(item.get<std::string>());
  }
  // An empty array is refused too, as it would give an option without a value.
  return !items.empty();
}

}  // namespace

ConfigArguments ConfigFileArguments(std::string_view text) {
  ConfigArguments config;
  // With exceptions turned off, a syntax error comes back as a discarded value, tested next.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    config.error = "is not a JSON object";
    return config;
  }
  // nlohmann::json keeps object keys sorted, so the options come out in key order, not in file
  // order; of a repeated key the last value stays.
  for (const auto& [key, value] : json.items()) {
    const ReportOption* option = OptionNamed(key);
    if (option == nullptr) {
      // Assigning the whole struct drops the arguments gathered so far, so an error never comes
      // with half a configuration.
      config = {{}, "has the unknown key '" + key + "'"};
      return config;
    }
    const std::string name(option->name);
    const std::string refused = "'" + key + "' must be ";
    if (option->kind == ValueKind::None) {
      if (!value.is_boolean()) return {{}, refused + "true or false"};
      // false adds nothing, just as if the key were absent; it cannot switch an option off.
      if (value.get<bool>()) config.args.push_back(name);
      continue;
    }
    std::vector<std::string> items;
    if (value.is_string()) {
      config.args.insert(config.args.end(), {name, value.get<std::string>()});
    } else if (value.is_number_unsigned()) {
      // 512000 becomes "--budget", "512000". Negative numbers, fractions and numbers too large for
      // 64 bits are not unsigned integers to the parser and end in the error below.
      config.args.insert(config.args.end(), {name, std::to_string(value.get<std::uint64_t>())});
    } else if (key == "exclude" && Strings(value, items)) {
      // ["a", "b"] becomes --exclude a --exclude b: each pattern stays an argument of its own, so
      // a comma in it does not split it.
      for (const std::string& item : items) config.args.insert(config.args.end(), {name, item});
    } else if ((option->kind == ValueKind::WordList || option->kind == ValueKind::Extensions) &&
               Strings(value, items)) {
      std::string joined;
      // The comma goes in only once something is joined: "a", then "a,b".
      for (const std::string& item : items) joined += (joined.empty() ? "" : ",") + item;
      config.args.insert(config.args.end(), {name, joined});
    } else {
      return {
          {},
          refused + "a string" +
              (option->kind == ValueKind::WordList || key == "exclude" ? " or an array of strings"
                                                                       : "")};
    }
  }
  return config;
}

WithConfig ArgumentsWithConfig(const std::vector<std::string_view>& args,
                               const fs::FileSystem& fileSystem) {
  WithConfig with;
  std::string file;
  bool named = false;
  bool excludes = false;
  // A first pass over the raw command line, before its real parsing, only to learn which file to
  // read and whether --exclude occurs. It stops at "--", after which nothing is an option. A later
  // --config overwrites an earlier one.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") break;
    if (args[i] == "--config" && i + 1 < args.size()) {
      file = std::string(args[i + 1]);
      named = true;
    } else if (args[i].starts_with("--config=")) {
      // 9 is the length of "--config=".
      file = std::string(args[i].substr(9));
      named = true;
    }
    excludes |= args[i] == "--exclude" || args[i].starts_with("--exclude=");
  }
  if (!named) file = std::string(kConfigFileName);
  const OptionFileText read = ReadOptionFile(fileSystem, file);
  // Only a file that is not there is passed over, and only when nobody named it: one that
  // is there but cannot be read would otherwise change the run without a word.
  if (!read.ok() && (named || !read.missing)) {
    with.error = UnreadableOptionFile(named ? "--config" : "", file, read);
    return with;
  }
  if (read.ok()) {
    ConfigArguments config = ConfigFileArguments(read.text);
    if (!config.error.empty()) {
      with.error = "'" + file + "' " + config.error;
      return with;
    }
    // Options that take a value lie in `args` as name, then value, so dropping an --exclude must
    // also step over its pattern; otherwise the pattern would be left as a stray argument.
    for (std::size_t i = 0; i < config.args.size(); ++i) {
      if (excludes && config.args[i] == "--exclude") {
        ++i;
        continue;
      }
      with.args.push_back(config.args[i]);
    }
  }
  // The command line goes last, --config included, so the later parser sees it after the file's
  // options and must accept that option itself.
  with.args.insert(with.args.end(), args.begin(), args.end());
  return with;
}

}  // namespace pagetally::cli
