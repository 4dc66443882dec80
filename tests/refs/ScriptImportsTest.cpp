// SPDX-License-Identifier: MIT
#include "refs/ScriptImports.h"

#include <gtest/gtest.h>

namespace pagetally::refs {
namespace {

TEST(ScriptImportsTest, TableOfCases) {
  struct Case {
    std::string script;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"import x from \"./a.js\";", {"./a.js"}},
      {"import { a, b as c } from '../lib/b.mjs'", {"../lib/b.mjs"}},
      {"import * as all from\n  \"./c.js\";", {"./c.js"}},
      {"import './side.js';", {"./side.js"}},
      {"const m = await import(\"./lazy.js\");", {"./lazy.js"}},
      {"import(`./tpl.js`)", {"./tpl.js"}},
      {"export { x } from './re.js'; export * from \"../all.js\";", {"./re.js", "../all.js"}},
      {"export default 1;\nconst a = Array.from(\"./no.js\");", {}},
      // Bare names are packages, which only an import map makes addresses; a path from the
      // root and an absolute URL are addresses.
      {"import _ from 'lodash'; import a from '/abs.js'; import b from 'https://x/y.js';",
       {"/abs.js", "https://x/y.js"}},
      {"import c from 'x:y'; import d from ':z'; import e from '1a:b';", {"x:y"}},
      // Computed specifiers name nothing that can be known.
      {"import(\"./a\" + name + \".js\")", {}},
      {"import(base)", {}},
      // Comments and other strings are not read.
      {"// import x from './line.js'\n/* import './block.js' */ import './real.js'", {"./real.js"}},
      {"const s = \"import x from './in-string.js'\";", {}},
      {"const t = `import './in-template.js'`;", {}},
      // import.meta and members named import are no imports.
      {"new URL('./asset.png', import.meta.url); loader.import('./not.js');", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found;
    ScriptImports(c.script, [&](ScriptImport import) {
      found.push_back(import.specifier);
      // The offset is where the specifier's string starts.
      EXPECT_EQ(c.script.substr(import.offset + 1, import.specifier.size()), import.specifier);
    });
    EXPECT_EQ(found, c.found) << c.script;
  }
}

}  // namespace
}  // namespace pagetally::refs
