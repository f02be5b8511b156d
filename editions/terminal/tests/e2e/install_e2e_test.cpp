// The program as a user installs it: `cmake --install --strip` (as `make install` runs it) into a
// fresh prefix puts the binary, stripped, in bin/ and the manual page in share/man/man6/, and the
// installed binary runs from any folder with nothing beside it. The manual page itself renders
// without a single warning.
#include <elf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/program_session.h"
#include "tests/support/pty_harness.h"
#include "tests/support/terminal_state.h"

namespace {

namespace fs = std::filesystem;
using testing_support::CommandOptions;
using testing_support::CommandResult;
using testing_support::PtyOptions;
using testing_support::PtySession;
using testing_support::runCommand;

const fs::path manualPage = fs::path(ORVELIND_SOURCE_DIR) / "doc" / "orvelind.6";

std::string describe(const CommandResult& result) {
  return "status " + (result.status ? std::to_string(*result.status) : std::string("none")) +
         "\nstdout:\n" + result.output + "\nstderr:\n" + result.errors;
}

std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The names of an ELF file's sections, read from its section header table; empty where the file
// is not a 64-bit ELF file of this machine's byte order.
std::vector<std::string> sectionNames(const fs::path& file) {
  const std::string bytes = contentsOf(file);
  Elf64_Ehdr header{};
  if (bytes.size() < sizeof header) return {};
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
      header.e_shentsize != sizeof(Elf64_Shdr) || header.e_shstrndx >= header.e_shnum)
    return {};
  const auto sectionAt = [&](std::size_t index) {
    Elf64_Shdr section{};
    const std::size_t offset = header.e_shoff + index * sizeof section;
    if (offset + sizeof section <= bytes.size())
      std::memcpy(&section, bytes.data() + offset, sizeof section);
    return section;
  };
  const Elf64_Shdr names = sectionAt(header.e_shstrndx);
  if (names.sh_offset + names.sh_size > bytes.size()) return {};
  const std::string table = bytes.substr(names.sh_offset, names.sh_size);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Word name = sectionAt(i).sh_name;
    if (name < table.size()) found.emplace_back(table.c_str() + name);
  }
  return found;
}

CommandResult versionOf(const std::string& binary, const std::string& folder) {
  CommandOptions options;
  options.argv = {binary, "--version"};
  options.workingDirectory = folder;
  return runCommand(options);
}

// A prefix of its own under the test's temporary folder, removed again at the end.
class InstallE2e : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "orvelind-prefix-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    prefix_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!prefix_.empty()) fs::remove_all(prefix_, ignored);
  }
  CommandResult install() const {
    CommandOptions options;
    options.argv = {ORVELIND_CMAKE, "--install",      ORVELIND_BUILD_DIR,
                    "--prefix",     prefix_.string(), "--strip"};
    return runCommand(options, std::chrono::seconds(60));
  }
  fs::path prefix_;
};

TEST_F(InstallE2e, PutsTheProgramInBinAndItsManualPageInSectionSix) {
  const CommandResult installed = install();
  ASSERT_EQ(installed.status, 0) << describe(installed);

  const fs::path binary = prefix_ / "bin" / "orvelind";
  ASSERT_TRUE(fs::is_regular_file(binary)) << installed.output;
  EXPECT_EQ(access(binary.c_str(), X_OK), 0) << "the installed program is not executable";
  // Stripped: no symbol table and no debug information, which would make it many times larger.
  const std::vector<std::string> sections = sectionNames(binary);
  ASSERT_FALSE(sections.empty()) << "the installed program is not an ELF file of this machine";
  for (const std::string& section : sections) {
    EXPECT_NE(section, ".symtab") << "the installed program keeps its symbol table";
    EXPECT_NE(section.rfind(".debug", 0), 0u) << "the installed program keeps " << section;
  }
  const fs::path page = prefix_ / "share" / "man" / "man6" / "orvelind.6";
  ASSERT_TRUE(fs::is_regular_file(page)) << installed.output;
  EXPECT_EQ(contentsOf(page), contentsOf(manualPage));
  struct stat pageStat {};
  ASSERT_EQ(stat(page.c_str(), &pageStat), 0);
  EXPECT_NE(pageStat.st_mode & S_IROTH, 0u) << "every user must be able to read the manual page";

  // Nothing else: the program needs no data files.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(prefix_))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(InstallE2e, TheInstalledProgramRunsFromAnyFolder) {
  const CommandResult installed = install();
  ASSERT_EQ(installed.status, 0) << describe(installed);
  const std::string binary = (prefix_ / "bin" / "orvelind").string();

  const CommandResult built = versionOf(testing_support::programPath(), ".");
  ASSERT_EQ(built.status, 0) << describe(built);
  for (const std::string& folder : {std::string("/"), testing::TempDir()}) {
    const CommandResult answer = versionOf(binary, folder);
    EXPECT_EQ(answer.status, 0) << folder << "\n" << describe(answer);
    EXPECT_EQ(answer.output, built.output) << folder;
  }

  // The whole program, started from the root folder: its home screen, then Esc.
  const fs::path testFolder = fs::current_path();
  fs::current_path("/");
  PtyOptions options;
  options.argv = {binary};
  PtySession session(options);
  fs::current_path(testFolder);
  ASSERT_TRUE(session.waitUntil([&] { return terminal_state::homeScreenShown(session); }))
      << session.screenDump();
  session.sendKeys("\x1b");
  EXPECT_EQ(session.waitForExit(), 0) << session.screenDump();
}

TEST(ManualPageE2e, RendersWithoutWarnings) {
  CommandOptions options;
  options.argv = {"groff", "-ww", "-man", "-z", manualPage.string()};
  const CommandResult rendered = runCommand(options);
  ASSERT_NE(rendered.status, 127) << "groff is missing (Debian package groff-base)";
  EXPECT_EQ(rendered.status, 0) << describe(rendered);
  EXPECT_EQ(rendered.errors, "");
}

TEST(ManualPageE2e, NamesTheVersionThatTheProgramReports) {
  static const std::regex titleLine(R"re(\n\.TH ORVELIND 6 \S+ "orvelind ([0-9.]+)")re");
  std::smatch title;
  const std::string page = contentsOf(manualPage);
  ASSERT_TRUE(std::regex_search(page, title, titleLine)) << "no .TH line with the version";
  const CommandResult version = versionOf(testing_support::programPath(), ".");
  ASSERT_EQ(version.status, 0) << describe(version);
  EXPECT_EQ(version.output, "orvelind (Orvelind Capitols/States) " + title[1].str() + "\n");
}

}  // namespace
