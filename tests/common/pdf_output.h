#pragma once
// Printed output of the tests: the pages printed and the PDF files, in the build folder,
// and a PDF's page count, title and text.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

inline std::string OutPath(const std::string &Name) {
  return std::string(VORNELLE_BINARY_DIR) + "/" + Name;
}

// Writes a page to print into the folder Dir of the build folder; its path.
inline std::string WriteOutPage(const std::string &Dir, const std::string &Name,
                                const std::string &Html) {
  const std::string Folder = OutPath(Dir);
  std::filesystem::create_directories(Folder);
  const std::string Path = Folder + "/" + Name;
  std::ofstream(Path, std::ios::binary) << Html;
  return Path;
}

// Page objects, not the page tree ("/Type /Pages").
inline int PdfPages(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  int Pages = 0;
  for (size_t At = 0; (At = Bytes.find("/Type /Page", At)) != std::string::npos; ++At)
    if (Bytes.compare(At, 12, "/Type /Pages") != 0) ++Pages;
  return Pages;
}

// The document title a PDF carries (the name its print job was given), as Latin-1 text;
// empty when it has none. The printer writes it as a literal string, in UTF-16 after a
// byte order mark.
inline std::string PdfTitle(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  size_t At = Bytes.find("/Title (");
  if (At == std::string::npos) return std::string();
  std::string Raw;
  for (At += 8; At < Bytes.size() && Bytes[At] != ')'; ++At) {
    if (Bytes[At] == '\\' && At + 1 < Bytes.size()) ++At;
    Raw += Bytes[At];
  }
  if (Raw.size() < 2 || Raw.compare(0, 2, "\xFE\xFF") != 0) return Raw;
  std::string Title;
  for (size_t I = 2; I + 1 < Raw.size(); I += 2) Title += Raw[I] == 0 ? Raw[I + 1] : '?';
  return Title;
}

// The text of a PDF as pdftotext (poppler-utils) reads it, pages ending in a form feed;
// none when the tool is not there.
inline std::optional<std::string> PdfText(const std::string &Path) {
  const std::string Cmd = "pdftotext -q '" + Path + "' - 2>/dev/null";
  FILE *Pipe = popen(Cmd.c_str(), "r");
  if (!Pipe) return std::nullopt;
  std::string Text;
  char Buffer[4096];
  for (size_t N; (N = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Text.append(Buffer, N);
  if (pclose(Pipe) != 0) return std::nullopt;
  return Text;
}
