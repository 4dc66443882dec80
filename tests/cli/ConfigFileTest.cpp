// SPDX-License-Identifier: MIT
// pagetally.json: each key an option's name without "--", read as the command line would
// read it, before the command line so that the command line wins; docs/config.schema.json
// names every option of the table.
#include "cli/ConfigFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/ReportOptions.h"

namespace pagetally::cli {
namespace {

using Args = std::vector<std::string>;  // in the order of the keys, which JSON leaves open

TEST(ConfigFileTest, KeysAreOptions) {
  struct Case {
    const char* text;
    Args args;
    const char* error;
  };
  // The first four rows are accepted and have no error; the others are refused and give no
  // arguments. A number becomes its text ("512000"), true becomes the bare option and false leaves
  // it out. Arrays differ by option: `compressed` is joined into "gzip,br", while `exclude`
  // repeats the option for each entry.
  const Case cases[] = {
      {R"({"lang": "English", "budget": 512000, "audit": true, "refs": "extended"})",
       {"--audit", "--budget", "512000", "--lang", "English", "--refs", "extended"},
       ""},
      {R"({"compressed": ["gzip", "br"], "fail-on": "absent,budget", "audit": false})",
       {"--compressed", "gzip,br", "--fail-on", "absent,budget"},
       ""},
      {R"({"site": "public", "exclude": ["**/_vti_cnf/**", "drafts/**"], "ext": ["html"]})",
       {"--exclude", "**/_vti_cnf/**", "--exclude", "drafts/**", "--ext", "html", "--site",
        "public"},
       ""},
      {R"({"budgets": "budget.json", "baseline": "old.json", "max-growth": "5%"})",
       {"--baseline", "old.json", "--budgets", "budget.json", "--max-growth", "5%"},
       ""},
      {R"({"langs": "English"})", {}, "has the unknown key 'langs'"},
      {R"({"config": "other.json"})", {}, "has the unknown key 'config'"},
      {R"({"help": true})", {}, "has the unknown key 'help'"},
      {R"({"audit": "yes"})", {}, "'audit' must be true or false"},
      {R"({"budget": -1})", {}, "'budget' must be a string"},
      {R"({"compressed": [1]})", {}, "'compressed' must be a string or an array of strings"},
      {R"(["--lang", "English"])", {}, "is not a JSON object"},
      {"{", {}, "is not a JSON object"},
  };
  for (const Case& c : cases) {
    const ConfigArguments config = ConfigFileArguments(c.text);
    // Checked for refused texts as well, so a bad key must not leave a partial list of arguments
    // behind.
    EXPECT_EQ(config.args, c.args) << c.text;
    EXPECT_EQ(config.error, c.error) << c.text;
  }
}

TEST(ConfigFileTest, TheSchemaNamesEveryOption) {
  std::ifstream in(std::string(PAGETALLY_SOURCE_DIR) + "/docs/config.schema.json");
  // Stops here when the schema can't be opened, before the parser is given a stream with nothing
  // to read.
  ASSERT_TRUE(in);
  const nlohmann::json schema = nlohmann::json::parse(in);
  // With this set, a validator refuses keys that the schema does not list, so an option missing
  // from it would be reported as a mistake in a valid file.
  EXPECT_EQ(schema["additionalProperties"], false);
  std::set<std::string> keys;
  for (const auto& [key, value] : schema["properties"].items()) keys.insert(key);
  std::set<std::string> options;
  for (const ReportOption& option : ReportOptions()) {
    // These two belong to the command line alone; the cases above show them refused as unknown
    // keys.
    if (option.name != "--help" && option.name != "--config") {
      // Drops the leading "--", so "--max-growth" is compared as "max-growth".
      options.insert(std::string(option.name.substr(2)));
    }
  }
  // Equality works both ways: it fails for an option the schema lacks and for a schema key that no
  // longer has an option. Sets make the order in either source irrelevant.
  EXPECT_EQ(keys, options);
}

}  // namespace
}  // namespace pagetally::cli
