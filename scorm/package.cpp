/*
 * Builds a SCORM zip from the web page's files and a question bank's folder. writePackage drives
 * it: it checks the settings, asks filesOfBank which files the bank's table leads to, pairs each
 * source path with its name in the archive, adds up the sizes, and then feeds the manifest, the
 * files and package.js to a ZipWriter. The helpers above it escape text for XML, URIs and JSON and
 * fill in the manifest of the chosen standard. They do not check the title themselves, so
 * checkSettings has to pass first. makePackage runs the same path into a string, and notABankFile
 * uses the bank listing to protect the bank's own files.
 */
#include "scorm/package.h"

#include <cstdio>
#include <limits>
#include <set>
#include <system_error>

#include "base/blanks.h"
#include "base/cp866.h"
#include "base/excerpt.h"
#include "base/messages.h"
#include "base/utf8.h"
#include "platform/file/input_file.h"
#include "platform/file/name_resolver.h"
#include "question_table/question_table.h"

namespace trenazher::scorm {
namespace {

// The name looked up, not necessarily the name on disk: filesOfBank opens and lists the table
// under the name resolvePath returns.
constexpr std::string_view kTable = "QWEST.DBF";
constexpr std::string_view kScreenPicture = "tren.pic";
// Counted in bytes of UTF-8, not in characters: 200 Latin letters fit, but only 100 Cyrillic ones,
// which take two bytes each.
constexpr std::size_t kMaxTitle = 200;
// A page file or a bank file larger than this is no part of a package a platform takes.
constexpr std::uint64_t kMaxFileBytes = 256u << 20;

// Steps through the text one decoded character at a time and stops at the first that does not
// decode. Empty text passes. checkSettings relies on a true answer before it decodes the title
// again, and packagedName uses the answer to choose between keeping a name and converting it.
bool isUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto character = base::decodeUtf8(text, at);
    if (!character) return false;
    at += character->length;
  }
  return true;
}

// Text for an XML element or a double-quoted attribute.
std::string xmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // One pass over the input, so the ampersands of the entities added here are not escaped again:
    // "a<b" becomes "a&lt;b". Apostrophes pass through, which is why an attribute has to be in
    // double quotes.
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// A file's name as a URI reference: bytes other than letters, digits, "-._~/" percent-encoded.
std::string uriPath(std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    // char may be signed; without the cast a byte from 0x80 up could be negative, and its shift
    // would index before the start of kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') ||
                       std::string_view("-._~/").find(c) != std::string_view::npos;
    if (plain) {
      out += c;
    } else {
      // High half first, then low: a space (0x20) gives "%20" and the byte 0xD0 gives "%D0". A
      // percent sign in a name is not in the plain set either, so it becomes "%25" and cannot be
      // read as the start of an escape.
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// A JSON string; the text is UTF-8 already.
std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Unsigned, so that the bytes of a multi-byte UTF-8 character (0x80 and up) do not compare as
    // below 0x20 and pass through whole.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || c == '<') {  // "<" so that no "</script" can appear
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + '"';
}

// One file element for each name, in the order given. The names are package names with '/' between
// folders, which uriPath keeps.
std::string resourceFiles(const std::vector<std::string>& files) {
  std::string out;
  for (const std::string& file : files)
    out += "      <file href=\"" + xmlText(uriPath(file)) + "\"/>\n";
  return out;
}

// SCORM 1.2 takes the pass mark as a whole percentage, so mastery goes in as it stands. The
// attribute is spelled scormtype here and scormType in the 2004 manifest; XML names are
// case-sensitive, so the two templates cannot share that line.
std::string manifest12(const PackageSettings& settings, const std::vector<std::string>& files) {
  const std::string title = xmlText(settings.title);
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="trenazher_package" version="1"
    xmlns="http://www.imsproject.org/xsd/imscp_rootv1p1p2"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>1.2</schemaversion>
  </metadata>
  <organizations default="trenazher_organization">
    <organization identifier="trenazher_organization">
      <title>)" +
         title + R"(</title>
      <item identifier="trenazher_item" identifierref="trenazher_sco" isvisible="true">
        <title>)" +
         title + R"(</title>
        <adlcp:masteryscore>)" +
         std::to_string(settings.mastery) + R"(</adlcp:masteryscore>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="trenazher_sco" type="webcontent" adlcp:scormtype="sco" href="index.html">
)" + resourceFiles(files) +
         R"(    </resource>
  </resources>
</manifest>
)";
}

std::string manifest2004(const PackageSettings& settings, const std::vector<std::string>& files) {
  const std::string title = xmlText(settings.title);
  // The 2004 standard wants the pass mark as a fraction: 60 becomes "0.60", 100 becomes "1.00".
  // Two decimals lose nothing of a whole percentage, and with mastery in 0..100 the text is four
  // characters long.
  char measure[16];
  std::snprintf(measure, sizeof measure, "%.2f", settings.mastery / 100.0);
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest identifier="trenazher_package" version="1"
    xmlns="http://www.imsglobal.org/xsd/imscp_v1p1"
    xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_v1p3"
    xmlns:adlseq="http://www.adlnet.org/xsd/adlseq_v1p3"
    xmlns:adlnav="http://www.adlnet.org/xsd/adlnav_v1p3"
    xmlns:imsss="http://www.imsglobal.org/xsd/imsss"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xsi:schemaLocation="http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd">
  <metadata>
    <schema>ADL SCORM</schema>
    <schemaversion>2004 4th Edition</schemaversion>
  </metadata>
  <organizations default="trenazher_organization">
    <organization identifier="trenazher_organization">
      <title>)" +
         title + R"(</title>
      <item identifier="trenazher_item" identifierref="trenazher_sco" isvisible="true">
        <title>)" +
         title + R"(</title>
        <imsss:sequencing>
          <imsss:objectives>
            <imsss:primaryObjective objectiveID="trenazher_test" satisfiedByMeasure="true">
              <imsss:minNormalizedMeasure>)" +
         measure + R"(</imsss:minNormalizedMeasure>
            </imsss:primaryObjective>
          </imsss:objectives>
        </imsss:sequencing>
      </item>
    </organization>
  </organizations>
  <resources>
    <resource identifier="trenazher_sco" type="webcontent" adlcp:scormType="sco" href="index.html">
)" + resourceFiles(files) +
         R"(    </resource>
  </resources>
</manifest>
)";
}

}  // namespace

Status checkSettings(const PackageSettings& settings) {
  if (settings.mastery < 0 || settings.mastery > 100) {
    return failure("",
                   tr("the pass mark is a percentage from 0 to 100, not {1}", settings.mastery));
  }
  if (base::dropBlanks(settings.title).empty()) return failure("", tr("the title is empty"));
  // Has to come before the loop below, which uses each decoded character without testing that
  // there is one.
  if (!isUtf8(settings.title)) return failure("", tr("the title is not UTF-8 text"));
  if (settings.title.size() > kMaxTitle) {
    return failure("", tr("the title is longer than {1} bytes", kMaxTitle));
  }
  for (std::size_t at = 0; at < settings.title.size();) {
    const auto character = base::decodeUtf8(settings.title, at);
    // Tabs and line breaks are refused too, though XML would allow them: everything below U+0020
    // counts.
    if (character->value < 0x20) return failure("", tr("the title holds a control character"));
    // XML 1.0 has no U+FFFE and U+FFFF, so a manifest holding them is no XML at all.
    if (character->value == 0xFFFE || character->value == 0xFFFF) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character->value));
      return failure("", tr("the title holds {1}, which the package's manifest (XML) cannot hold",
                            std::string(code)));
    }
    at += character->length;
  }
  return {};
}

namespace {

// The bank's files as the trainer finds them; a picture named outside the folder is refused, or
// with `outside` taken as the trainer finds it.
Result<std::vector<std::string>> filesOfBank(const std::filesystem::path& folder, bool outside) {
  const platform::FolderListingScope listed;  // each folder listed once
  const platform::ResolvedName table = platform::resolvePath(folder, kTable);
  // Without a table there is no bank, so a missing or ambiguous name is an error here, while take
  // below passes over a picture that does not resolve.
  if (table.match == platform::NameMatch::kMissing ||
      table.match == platform::NameMatch::kAmbiguous) {
    return failure((folder / kTable).string(), tr("no question table the trainer would open"));
  }
  // The list keeps the order of finding: the table, the screen picture, then the pictures by the
  // first record that names them. The set beside it holds the same resolved names, to keep each
  // file single.
  std::vector<std::string> files = {table.name};
  std::set<std::string> seen = {table.name};
  const auto take = [&](std::string_view wanted) {
    const platform::ResolvedName found = platform::resolvePath(folder, wanted);
    if (found.match != platform::NameMatch::kExact && found.match != platform::NameMatch::kFound)
      return;
    // Compared by resolved name, so two spellings in the records that lead to one file add it
    // once.
    if (seen.insert(found.name).second) files.push_back(found.name);
  };
  take(kScreenPicture);
  auto opened = question_table::QuestionTable::open(folder / table.name);
  if (!opened) return opened.error();
  question_table::QuestionTable& questions = *opened;
  std::set<std::string> named;
  for (questions.goFirst(); !questions.atEnd(); questions.skip(1)) {
    const std::string picture(base::dropTrailingBlanks(questions.fieldText("pict")));
    // Many records may name one picture; this skips the repeats before they are resolved again. It
    // compares the field's text as written, so different spellings still reach take, where the
    // resolved name decides. A record with a blank field has no picture.
    if (picture.empty() || !named.insert(picture).second) continue;
    // Tested on the name as the record has it, before any lookup. One such picture refuses the
    // whole listing for bankFiles, while bankInputs goes on to resolve it.
    if (!outside && !platform::staysInFolder(picture)) {
      return failure((folder / table.name).string(),
                     tr("record {1}: PICT: picture {2} is outside the bank's folder, where no "
                        "package or copy of the bank takes it",
                        questions.recordNumber(), base::cp866Excerpt(picture)));
    }
    take(picture);
  }
  return files;
}

}  // namespace

Result<std::vector<std::string>> bankFiles(const std::filesystem::path& folder) {
  return filesOfBank(folder, false);
}

Result<std::vector<std::string>> bankInputs(const std::filesystem::path& folder) {
  return filesOfBank(folder, true);
}

Status notABankFile(const std::filesystem::path& output, const std::filesystem::path& folder) {
  auto inputs = bankInputs(folder);
  if (!inputs) return {};  // no table: nothing of the bank to overwrite
  for (const std::string& input : *inputs) {
    // The first input that turns out to be the same file as the output ends the search with its
    // error.
    if (Status other = platform::notTheSameFile(output, folder / input); !other) return other;
  }
  return {};
}

std::string packagedName(std::string_view bankFile) {
  std::string name(kBankFolder);
  std::string part;
  const auto flush = [&] {
    // Each part of the path is judged by itself, so a UTF-8 folder may hold a file with a CP866
    // name. Plain ASCII is valid UTF-8 and stays as it is: "PICS\A.PIC" becomes "bank/PICS/A.PIC".
    name += isUtf8(part) ? part : base::cp866ToUtf8(part);
    part.clear();
  };
  for (const char c : bankFile) {
    if (c == '/' || c == '\\') {
      flush();
      name += '/';
    } else {
      part += c;
    }
  }
  // The last part has no slash after it to flush it.
  flush();
  return name;
}

std::string manifest(const PackageSettings& settings, const std::vector<std::string>& files) {
  return settings.standard == Standard::k12 ? manifest12(settings, files)
                                            : manifest2004(settings, files);
}

std::string settingsScript(const PackageSettings& settings,
                           const std::vector<std::string>& bankNames) {
  std::string files;
  for (const std::string& name : bankNames) {
    // The names must come from packagedName: the prefix is cut by length, not checked, and substr
    // throws on a name shorter than it. "bank/a.pic" is listed as "a.pic".
    files += (files.empty() ? "" : ", ") + jsonString(name.substr(kBankFolder.size()));
  }
  return "// The settings of this SCORM package, for the page.\n"
         "window.trenazherPackage = {\"standard\": \"" +
         std::string(settings.standard == Standard::k12 ? "1.2" : "2004") +
         "\", \"title\": " + jsonString(settings.title) +
         ", \"mastery\": " + std::to_string(settings.mastery) +
         ", \"designed\": " + (settings.designed ? "true" : "false") + ", \"bank\": [" + files +
         "]};\n";
}

Result<std::string> launchPage(std::string_view index) {
  constexpr std::string_view kScript = "<script src=\"scorm.js\"></script>";
  // The tag has to match to the letter; another attribute or a different spacing in the page makes
  // this fail. The new tag goes directly before it, because scripts of this kind run in page order
  // and the settings have to be set by the time scorm.js runs.
  const std::size_t at = index.find(kScript);
  if (at == std::string_view::npos) {
    return failure("index.html", tr("no {1}: not the trainer's page", kScript));
  }
  return std::string(index.substr(0, at)) + "<script src=\"package.js\"></script>\n" +
         std::string(index.substr(at));
}

Status writePackage(const PackageSettings& settings, const std::filesystem::path& pageFolder,
                    const std::filesystem::path& bankFolder, ZipTime when,
                    const ZipWriter::Write& write) {
  // Everything that can be refused by the settings, the bank's listing or the sizes is refused
  // before the ZipWriter exists. A failure after that, such as a file that cannot be read, may
  // leave part of an archive already handed to `write`, which the caller has to discard.
  if (Status valid = checkSettings(settings); !valid) return valid;
  auto bank = bankFiles(bankFolder);
  if (!bank) return bank.error();
  // Every file, and its name in the package; the sizes are added up before anything is read,
  // and each file is read only when its turn comes.
  std::vector<std::filesystem::path> paths;
  // names[i] is the package name of paths[i], so the two grow together. bankNames repeats just the
  // bank's part of them, for package.js.
  std::vector<std::string> names;
  std::vector<std::string> bankNames;
  for (const std::string_view file : kPageFiles) {
    paths.push_back(pageFolder / file);
    names.emplace_back(file);
  }
  for (const std::string& file : *bank) {
    paths.push_back(bankFolder / file);
    bankNames.push_back(packagedName(file));
    names.push_back(bankNames.back());
  }
  // A drawn menu screen has no path: its bytes are the settings'.
  const platform::ResolvedName screen = platform::resolvePath(bankFolder, kScreenPicture);
  // The same two matches that filesOfBank accepts, so the screen is either in the bank's list
  // already or added here, never both.
  const bool ownScreen =
      screen.match == platform::NameMatch::kExact || screen.match == platform::NameMatch::kFound;
  if (!ownScreen && !settings.menuScreen.empty()) {
    // The empty path keeps the lists in step and marks the entry whose bytes come from
    // settings.menuScreen; both loops below test for it.
    paths.emplace_back();
    bankNames.push_back(packagedName(kScreenPicture));
    names.push_back(bankNames.back());
  }
  // Starts from the drawn screen's size, since the loop passes over its empty path.
  std::uint64_t total = settings.menuScreen.size();
  for (const std::filesystem::path& path : paths) {
    if (path.empty()) continue;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return osFailure(path.string(), error.value());
    if (size > kMaxFileBytes)
      return failure(path.string(), tr("larger than {1} bytes", kMaxFileBytes));
    total += size;
  }
  // A plain zip holds sizes and offsets in 32 bits. The sum is kept in 64, so it cannot wrap
  // before this test: sixteen files of exactly 256 MiB pass one by one, but add up to 4294967296,
  // one more than the limit.
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    return failure("", tr("more than 4 GiB for a zip archive without its zip64 extensions"));
  }
  const std::string script = settingsScript(settings, bankNames);
  // Added before the manifest is made, so that the manifest lists it, and after the last path, so
  // that the indexes of names and paths still agree.
  names.emplace_back("package.js");

  ZipWriter zip(when, write);
  if (Status added = zip.add("imsmanifest.xml", manifest(settings, names)); !added) return added;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // The limit is given again for the reading, as a file may have grown since its size was taken.
    auto bytes = paths[i].empty() ? Result<std::string>(settings.menuScreen)
                                  : platform::readWholeFile(paths[i], kMaxFileBytes);
    if (!bytes) return bytes.error();
    // Only the page's own index.html can match, because every bank name starts with "bank/".
    if (names[i] == "index.html") {
      auto launch = launchPage(*bytes);
      // launchPage knows the page only as "index.html"; the error is made anew with the real path
      // and the same reason.
      if (!launch) return Error{paths[i].string(), launch.error().reason, 0};
      bytes = std::move(*launch);
    }
    if (Status added = zip.add(names[i], *bytes); !added) return added;
  }
  if (Status added = zip.add("package.js", script); !added) return added;
  // A zip's directory comes after its entries, so this follows the last add.
  return zip.finish();
}

Result<std::string> makePackage(const PackageSettings& settings,
                                const std::filesystem::path& pageFolder,
                                const std::filesystem::path& bankFolder, ZipTime when) {
  std::string out;
  // The sink only appends and reports success, so an error here comes from the making of the
  // package. The bytes gathered up to then are dropped, and the caller gets a whole archive or the
  // error alone.
  const Status written =
      writePackage(settings, pageFolder, bankFolder, when, [&](std::string_view bytes) {
        out += bytes;
        return Status{};
      });
  if (!written) return written.error();
  return out;
}

}  // namespace trenazher::scorm
