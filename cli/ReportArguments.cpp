// SPDX-License-Identifier: MIT
#include "cli/ReportArguments.h"

#include "cli/ReportOptions.h"
#include "platform/fs/CodePage.h"

#include <charconv>
#include <optional>

namespace pagetally::cli {
namespace {

// Neither a value nor tooLarge means that the text was no whole number, which lets the caller word
// the two failures differently.
struct ParsedBytes {
  std::optional<std::uint64_t> value;
  bool tooLarge = false;  // a whole number, but past the largest 64-bit one
};

ParsedBytes ParseBytes(std::string_view text) {
  std::uint64_t value = 0;
  // The digits are checked before the conversion because from_chars would report a long number
  // with a tail, such as "99999999999999999999k", as out of range, and it would pass for a number
  // that is too large.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) return {std::nullopt, true};
  if (error != std::errc() || end != text.data() + text.size()) return {};
  return {value};
}

// The comma-separated items of `text`, empty ones included: "a,,b" has three.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> items;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma, find gives npos and substr takes all that is left, so the last item needs
    // no separate case. Empty text yields one empty item.
    items.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return items;
    text.remove_prefix(comma + 1);
  }
}

// The index of `word` among the option's words, if it is one of them.
std::optional<std::size_t> WordIndex(const ReportOption& option, std::string_view word) {
  for (std::size_t i = 0; i < option.words.size(); ++i) {
    if (option.words[i].word == word) return i;
  }
  return std::nullopt;
}

// An extension is refused when it is empty or holds a character that a file pattern
// would take otherwise.
bool IsExtension(std::string_view name) {
  return !name.empty() &&
         name.find_first_of(std::string_view("*?\\/.\0", 6)) == std::string_view::npos;
}

// Reads `text` as the option's kind of value; an error message when it is not one.
std::string ReadValue(const ReportOption& option, std::string_view text, OptionValue& value) {
  value.text = text;
  // Built before the kind is known, since several cases below return it; an empty result means
  // that the value was accepted.
  const std::string refused = std::string(option.name) + " " + std::string(option.refusal) +
                              ", not '" + std::string(text) + "'";
  switch (option.kind) {
    case ValueKind::None:
    case ValueKind::Text:
      return {};
    case ValueKind::Folder:
      // An empty folder gets the refusal without the quoted value, which would show as ''.
      if (text.empty()) return std::string(option.name) + " " + std::string(option.refusal);
      return {};
    case ValueKind::Word: {
      const std::optional<std::size_t> index = WordIndex(option, text);
      if (!index) return refused;
      value.word = *index;
      // The one word is stored as a list of one, the same shape that WordList gives.
      value.words = {text};
      return {};
    }
    case ValueKind::WordList:
      value.words = SplitAtCommas(text);
      for (const std::string_view word : value.words) {
        if (!WordIndex(option, word)) return refused;
      }
      return {};
    case ValueKind::Bytes: {
      const ParsedBytes bytes = ParseBytes(text);
      // The text is a proper number here, so the message names the limit, 18446744073709551615,
      // instead of calling the value malformed.
      if (bytes.tooLarge) {
        return std::string(option.name) + " " + std::string(text) + " is too large: at most " +
               std::to_string(UINT64_MAX) + " bytes";
      }
      if (!bytes.value) return refused;
      value.number = *bytes.value;
      return {};
    }
    case ValueKind::Count: {
      const ParsedBytes count = ParseBytes(text);
      // The range is 1 to option.most. A number past 64 bits has no value and so gets the same
      // refusal as text that is no number.
      if (!count.value || *count.value == 0 || *count.value > option.most) return refused;
      value.number = *count.value;
      return {};
    }
    case ValueKind::CodePage:
      value.name = fs::SingleByteCodePage(text);
      if (value.name.empty()) return refused;
      return {};
    case ValueKind::Extensions:
      // An empty item is refused by IsExtension, so "html,,php" fails as a whole. Names already
      // added to the list do not matter then, as the caller drops the value on an error.
      for (const std::string_view name : SplitAtCommas(text)) {
        if (!IsExtension(name)) return refused;
        value.list.emplace_back(name);
      }
      return {};
  }
  // Every case above returns, so this is reached only by a kind that has no case.
  return refused;
}

// The row whose name (or, for an option that stands alone, alias) is `name`.
const ReportOption* FindOption(std::string_view name) {
  for (const ReportOption& option : ReportOptions()) {
    if (option.name == name || (!option.alias.empty() && option.alias == name)) return &option;
  }
  return nullptr;
}

// "--why, --audit and --fail-on audit": the options and words that take one document.
std::string DocumentOnlyNames() {
  // Gathered from the table in its order, so an option or word newly marked as Document appears in
  // the message without a change here.
  std::vector<std::string> names;
  for (const ReportOption& option : ReportOptions()) {
    if (option.modes == OptionModes::Document) names.emplace_back(option.name);
    for (const OptionWord& word : option.words) {
      if (word.modes == OptionModes::Document) {
        names.push_back(std::string(option.name) + " " + std::string(word.word));
      }
    }
  }
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined with " and ", those between with commas: three names give "a, b and
    // c", two give "a and b".
    if (i > 0) joined += i + 1 == names.size() ? " and " : ", ";
    joined += names[i];
  }
  return joined;
}

std::string BuildUsage() {
  constexpr std::size_t kHelpColumn = 21;  // where each option's text starts, past "  "
  std::string usage =
      "Usage: pagetally-report DOCUMENT [OPTION...]\n"
      "       pagetally-report --site DIR [--ext html,htm,php] [--jobs N] [OPTION...]\n"
      "Prints the size report of DOCUMENT and of every local file that it pulls in,\n"
      "one line per file, then the counts and the total size.\n";
  for (const ReportOption& option : ReportOptions()) {
    std::string head(option.name);
    if (!option.valueName.empty()) head += " " + std::string(option.valueName);
    // Pads the head to the help column, or by one space when it is too long: "--jobs N" grows from
    // 8 to 21 characters, while a head of 25 becomes 26 and pushes its text to the right.
    head.resize(std::max(head.size() + 1, kHelpColumn), ' ');
    usage += "  " + head;
    std::string_view help = option.help;
    for (;;) {
      const std::size_t newline = help.find('\n');
      usage += std::string(help.substr(0, newline)) + "\n";
      if (newline == std::string_view::npos) break;
      help.remove_prefix(newline + 1);
      // Further help lines are indented by 23, the two leading spaces and the column, to stand
      // under the first.
      usage += std::string(2 + kHelpColumn, ' ');
    }
  }
  usage +=
      "Exit status: 0 done, 1 a check of --budget or --fail-on failed, 2 bad usage, a\n"
      "document that cannot be used, a --why NAME not in the report, or a report that\n"
      "cannot be written.\n";
  return usage;
}

}  // namespace

std::string_view ReportUsage() {
  // Built on the first call and kept as a static, so the returned view stays valid after the
  // function ends.
  static const std::string usage = BuildUsage();
  return usage;
}

// Works in two passes: the loop reads and stores the options one by one, then the checks below
// compare them with each other. Those checks wait for the end because options may come in any
// order, so --top may precede the --format it depends on.
ParsedArguments ParseReportArguments(const std::vector<std::string_view>& args) {
  const std::vector<ReportOption>& options = ReportOptions();
  ParsedArguments parsed;
  ReportArguments& out = parsed.arguments;
  // The last value of each option given, by its row.
  std::vector<std::optional<OptionValue>> given(options.size());
  bool haveDocument = false;
  bool optionsEnded = false;
  // Returns a copy of parsed with the options stored so far still in it, so a caller must test
  // ok() before using the arguments.
  const auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" and an empty argument count as a document, as does anything after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      if (haveDocument) return fail("more than one document: '" + std::string(arg) + "'");
      out.document = std::string(arg);
      haveDocument = true;
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // The first "=" ends the name, so "--root=a=b" gives the value "a=b". Without one, substr
    // takes the whole argument as the name.
    const std::size_t equals = arg.find('=');
    const ReportOption* option = FindOption(arg.substr(0, equals));
    // An option that stands alone is written exactly so, with no "=".
    if (option && option->kind == ValueKind::None && equals != std::string_view::npos) {
      option = nullptr;
    }
    if (!option) return fail("unknown option '" + std::string(arg) + "'");
    OptionValue value;
    if (option->kind != ValueKind::None) {
      std::string_view text;
      if (equals != std::string_view::npos) {
        text = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value even when it starts with "-"; advancing i keeps
        // it from being read again as an option.
        text = args[++i];
      } else {
        return fail(std::string(option->name) + " needs a value");
      }
      if (std::string error = ReadValue(*option, text, value); !error.empty()) {
        return fail(std::move(error));
      }
    }
    // store runs each time an option is given, while given keeps the last value alone for the
    // checks below.
    option->store(out, value);
    // Help ends the parsing at once, so it needs no document and later arguments are not looked
    // at. A mistake before it is still reported.
    if (out.help) return parsed;
    // The row is the option's distance from the start of the table, which holds only while
    // FindOption and options refer to the same vector from ReportOptions().
    given[static_cast<std::size_t>(option - options.data())] = std::move(value);
  }

  if (out.site) {
    if (haveDocument) return fail("--site weighs a folder; give no document with it");
    // A chain of references and the audit's findings belong to one document's entries;
    // the site report has pages.
    for (std::size_t row = 0; row < options.size(); ++row) {
      if (!given[row]) continue;
      bool documentOnly = options[row].modes == OptionModes::Document;
      for (const OptionWord& word : options[row].words) {
        // An option may be allowed with --site while one of its words is not, as with --fail-on
        // audit, so the words given are checked as well.
        documentOnly |= word.modes == OptionModes::Document && given[row]->Has(word.word);
      }
      if (documentOnly) return fail(DocumentOnlyNames() + " take one document, not --site");
    }
  } else {
    for (std::size_t row = 0; row < options.size(); ++row) {
      if (!given[row]) continue;
      if (options[row].modes == OptionModes::Site) {
        return fail(std::string(options[row].name) + " needs --site");
      }
      for (const OptionWord& word : options[row].words) {
        if (word.modes == OptionModes::Site && given[row]->Has(word.word)) {
          return fail(std::string(options[row].name) + " " + std::string(word.word) +
                      " needs --site");
        }
      }
    }
    // An empty argument has set haveDocument, so the text is tested too.
    if (!haveDocument || out.document.empty()) return fail("no document given");
  }
  // The views cut tables for people; the formats that scripts, baselines and CI systems
  // read stay whole, and a --why chain is one chain.
  if (out.top || out.onlyFailures) {
    // When both are given, the messages name --top.
    const std::string view = out.top ? "--top" : "--only-failures";
    if (out.format != ReportFormat::Markdown && out.format != ReportFormat::Csv &&
        out.format != ReportFormat::Github) {
      return fail(view + " needs --format markdown, csv or github");
    }
    if (out.why) return fail(view + " does not go with --why");
  }
  // Refs is Classic by default, so --root without any --refs is refused too.
  if (out.root && out.refs != ReportArguments::Refs::Extended) {
    return fail("--root needs --refs extended");
  }
  // A word that needs another option: the first missing option in table order is named.
  const auto isGiven = [&](std::string_view name) {
    for (std::size_t row = 0; row < options.size(); ++row) {
      if (options[row].name == name && given[row]) return true;
    }
    return false;
  };
  const auto valueNameOf = [&](std::string_view name) {
    for (const ReportOption& option : options) {
      if (option.name == name) return option.valueName;
    }
    return std::string_view();
  };
  // The needed options form the outer loop: when two given words lack different options, the one
  // whose missing option stands first in the table is reported, whatever the order on the command
  // line.
  for (std::size_t needed = 0; needed < options.size(); ++needed) {
    for (std::size_t row = 0; row < options.size(); ++row) {
      if (!given[row]) continue;
      for (const OptionWord& word : options[row].words) {
        if (word.needsOption != options[needed].name || !given[row]->Has(word.word)) continue;
        // The needed option has to be present and, where needsWord is set, to hold that word in
        // its last value.
        if (given[needed] && (word.needsWord.empty() || given[needed]->Has(word.needsWord))) {
          continue;
        }
        // The alternative satisfies the need by being given at all; its value is not examined.
        if (!word.orOption.empty() && isGiven(word.orOption)) continue;
        // Names the exact word where one is required, else the option's value name, giving
        // messages of the form "--a x needs --b VALUE or --c VALUE".
        const std::string_view what =
            word.needsWord.empty() ? options[needed].valueName : word.needsWord;
        std::string needs = std::string(word.needsOption) + " " + std::string(what);
        if (!word.orOption.empty()) {
          needs +=
              " or " + std::string(word.orOption) + " " + std::string(valueNameOf(word.orOption));
        }
        return fail(std::string(options[row].name) + " " + std::string(word.word) + " needs " +
                    needs);
      }
    }
  }
  return parsed;
}

}  // namespace pagetally::cli
