/*
 * Builds a report as a libxml2 tree and saves it to disk. TBaseReport owns a TDocument holding the
 * xmlDoc and a cursor element, Current: Begin calls add a child and move Current into it, and End
 * calls check Current's name and move back to its parent, so the calls must nest like the elements
 * they make. Every name is validated and every text passes through XmlText before it reaches the
 * tree. Saving either dumps the tree as UTF-8 XML or runs it through an XSLT stylesheet with file
 * writing and network access forbidden, while TEngineErrors collects the engines' messages. In
 * both cases the bytes go to a temporary file beside the target, which then replaces the target.
 */
#include "report/RT_Report.h"

#include "platform/Dialogs.h"
#include "platform/HostFiles.h"
#include "platform/Registry.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <unistd.h>

namespace qbt {

namespace {

// Converts between char and libxml2's unsigned xmlChar. Only the pointer type changes; the bytes
// stay the same.
const xmlChar* X(const char* S) {
  return reinterpret_cast<const xmlChar*>(S);
}
const char* C(const xmlChar* S) {
  return reinterpret_cast<const char*>(S);
}

// TReportElement stores its node as void*, so its header needs no libxml2 include; this turns that
// pointer back into a node.
xmlNode* NodeOf(void* P) {
  return static_cast<xmlNode*>(P);
}

// Windows-1252 characters of the bytes 0x80 to 0x9F; the system's texts come from that code
// page when they are not UTF-8. Unassigned bytes map to the replacement character.
constexpr std::array<char32_t, 32> Cp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Encodes one code point in 1 to 4 bytes, chosen by its range. For example, 0xE9 is below 0x800,
// so it becomes 0xC3 0xA9. XmlText passes only values that IsXmlChar accepts, or 0xFFFD, so
// surrogates never reach this function.
void AppendUtf8(std::string& Out, char32_t Cp) {
  if (Cp < 0x80) {
    Out += static_cast<char>(Cp);
  } else if (Cp < 0x800) {
    Out += static_cast<char>(0xC0 | (Cp >> 6));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else if (Cp < 0x10000) {
    Out += static_cast<char>(0xE0 | (Cp >> 12));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Cp >> 18));
    Out += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Cp & 0x3F));
  }
}

// Length of the well-formed UTF-8 sequence at S[I], 0 when there is none.
size_t Utf8SequenceAt(std::string_view S, size_t I, char32_t& Cp) {
  // Reads byte K of the sequence as unsigned, so leads of 0x80 and above compare correctly.
  const auto B = [&](size_t K) { return static_cast<unsigned char>(S[I + K]); };
  const unsigned char Lead = B(0);
  size_t Length = 0;
  char32_t Min = 0;
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above, and stray continuation bytes, fall to the final else
  // and count as no sequence.
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2, Cp = Lead & 0x1F, Min = 0x80;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3, Cp = Lead & 0x0F, Min = 0x800;
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4, Cp = Lead & 0x07, Min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the input counts as none, so no byte past S.size() is read.
  if (S.size() - I < Length) {
    return 0;
  }
  for (size_t K = 1; K < Length; ++K) {
    if ((B(K) & 0xC0) != 0x80) {
      return 0;
    }
    Cp = (Cp << 6) | (B(K) & 0x3F);
  }
  // Min rejects overlong forms. For example, E0 80 80 decodes to 0, which is below 0x800.
  // Surrogates and values above 0x10FFFF are rejected as well.
  if (Cp < Min || Cp > 0x10FFFF || (Cp >= 0xD800 && Cp <= 0xDFFF)) {
    return 0;
  }
  return Length;
}

// The XML 1.0 Char set: tab, LF and CR are allowed, other control characters are not, and neither
// are U+FFFE and U+FFFF.
bool IsXmlChar(char32_t Cp) {
  return Cp == 0x9 || Cp == 0xA || Cp == 0xD || (Cp >= 0x20 && Cp <= 0xD7FF) ||
         (Cp >= 0xE000 && Cp <= 0xFFFD) || (Cp >= 0x10000 && Cp <= 0x10FFFF);
}

// Text that an XML document can hold: UTF-8 stays, other bytes are read as Windows-1252, and
// characters XML cannot carry become the replacement character, so the saved report always
// parses again.
std::string XmlText(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size();) {
    const unsigned char Byte = static_cast<unsigned char>(S[I]);
    char32_t Cp = Byte;
    size_t Length = 1;
    // ASCII is taken as is, though IsXmlChar still filters it; for example, 0x01 becomes U+FFFD.
    if (Byte >= 0x80) {
      Length = Utf8SequenceAt(S, I, Cp);
      if (Length == 0) {
        Length = 1;
        // A byte that starts no valid UTF-8 sequence is read as one Windows-1252 character. For
        // example, 0xE9 followed by 'x' becomes U+00E9, which is written as C3 A9.
        Cp = Byte < 0xA0 ? Cp1252High[Byte - 0x80] : Byte;
      }
    }
    AppendUtf8(Out, IsXmlChar(Cp) ? Cp : 0xFFFD);
    I += Length;
  }
  return Out;
}

// Appends a new element under Parent. A bad name throws instead of producing a document that could
// not be parsed again, and the name in the message is itself passed through XmlText.
xmlNode* NewElement(xmlNode* Parent, std::string_view Name) {
  const std::string N(Name);
  // xmlValidateName with space 0 returns 0 only for a valid XML Name; "2col" or "a b" fail.
  if (xmlValidateName(X(N.c_str()), 0) != 0) {
    throw EGeneralReportException(Format("Invalid element name \"%s\"", {XmlText(Name)}));
  }
  xmlNode* Node = xmlNewDocNode(Parent->doc, nullptr, X(N.c_str()), nullptr);
  if (Node == nullptr) {
    throw EGeneralReportException("Out of memory");
  }
  // xmlAddChild appends the node as the last child, so elements appear in the order of the calls.
  xmlAddChild(Parent, Node);
  return Node;
}

// When the converted text is empty, no text node is added and the element stays empty.
void AddContent(xmlNode* Node, std::string_view Text) {
  const std::string T = XmlText(Text);
  if (!T.empty()) {
    xmlNodeAddContentLen(Node, X(T.c_str()), static_cast<int>(T.size()));
  }
}

// Copies a string allocated by libxml2 and frees it; null gives "".
std::string TakeXmlString(xmlChar* S) {
  std::string Result = S != nullptr ? C(S) : "";
  xmlFree(S);
  return Result;
}

// Accepts null, so EndTable can pass OnlyCell even when no single cell was found.
bool IsElement(const xmlNode* Node, const char* Name) {
  return Node != nullptr && Node->type == XML_ELEMENT_NODE && xmlStrcmp(Node->name, X(Name)) == 0;
}

// The error record's pointer type differs between versions of the XML engine (const or not).
template <class T>
struct TSecondArgument;
// Matches a two-argument function pointer and exposes its second parameter, so Structured has
// exactly the signature the installed headers declare.
template <class R, class A, class B>
struct TSecondArgument<R (*)(A, B)> {
  using Type = B;
};
using TEngineErrorPtr = TSecondArgument<xmlStructuredErrorFunc>::Type;

// Collects the messages of the XML and XSLT engines while it lives. The engines' handlers are
// process-wide and shared with the host and the other plug-in, so the ones found are put back.
class TEngineErrors {
public:
  // The initialiser list saves the current handlers and their contexts before the body replaces
  // them. Every handler receives this object as its context, so it must outlive each engine call
  // made while it is installed.
  TEngineErrors()
      : FSavedStructured(xmlStructuredError), FSavedStructuredContext(xmlStructuredErrorContext),
        FSavedGeneric(xmlGenericError), FSavedGenericContext(xmlGenericErrorContext),
        FSavedXslt(xsltGenericError), FSavedXsltContext(xsltGenericErrorContext) {
    xmlSetStructuredErrorFunc(this, &TEngineErrors::Structured);
    xmlSetGenericErrorFunc(this, &TEngineErrors::Generic);
    xsltSetGenericErrorFunc(this, &TEngineErrors::Generic);
  }
  // Also runs while the exception from FailWithStyleSheet unwinds, so the handlers are put back on
  // failure too.
  ~TEngineErrors() {
    xmlSetStructuredErrorFunc(FSavedStructuredContext, FSavedStructured);
    xmlSetGenericErrorFunc(FSavedGenericContext, FSavedGeneric);
    xsltSetGenericErrorFunc(FSavedXsltContext, FSavedXslt);
  }
  TEngineErrors(const TEngineErrors&) = delete;
  TEngineErrors& operator=(const TEngineErrors&) = delete;

  // The collected text, or Fallback when the engine said nothing.
  std::string Text(std::string_view Fallback) const {
    // Only the engines' messages count; Fallback is used when they are all blank after Trim.
    const std::string T = Trim(FText);
    return T.empty() ? std::string(Fallback) : T;
  }

private:
  static void Structured(void* Context, TEngineErrorPtr Error) {
    auto* Self = static_cast<TEngineErrors*>(Context);
    if (Error == nullptr || Error->message == nullptr) {
      return;
    }
    // Each structured error starts on its own line. Generic messages are appended exactly as
    // formatted.
    if (!Self->FText.empty() && Self->FText.back() != '\n') {
      Self->FText += '\n';
    }
    if (Error->line > 0) {
      Self->FText += Format("Line %d: ", {std::to_string(Error->line)});
    }
    Self->FText += Error->message;
  }
  static void Generic(void* Context, const char* Pattern, ...) {
    auto* Self = static_cast<TEngineErrors*>(Context);
    // vsnprintf truncates messages longer than 2047 bytes and always terminates the buffer.
    std::array<char, 2048> Buffer{};
    va_list Args;
    va_start(Args, Pattern);
    std::vsnprintf(Buffer.data(), Buffer.size(), Pattern, Args);
    va_end(Args);
    Self->FText += Buffer.data();
  }

  // The handlers and contexts found at construction, put back by the destructor. FText accumulates
  // all messages.
  xmlStructuredErrorFunc FSavedStructured;
  void* FSavedStructuredContext;
  xmlGenericErrorFunc FSavedGeneric;
  void* FSavedGenericContext;
  xmlGenericErrorFunc FSavedXslt;
  void* FSavedXsltContext;
  std::string FText;
};

// The output extension a stylesheet declares in its top-level "file_extension" parameter.
std::string DeclaredExtension(const xmlDoc* StyleDoc) {
  // Looks only at the root's direct children, that is, top-level parameters; a parameter inside a
  // template does not count.
  const xmlNode* Root = xmlDocGetRootElement(StyleDoc);
  for (const xmlNode* Child = Root ? Root->children : nullptr; Child; Child = Child->next) {
    // Compares the namespace URI, not the prefix, so any prefix bound to the XSLT namespace
    // matches.
    if (!IsElement(Child, "param") || Child->ns == nullptr ||
        xmlStrcmp(Child->ns->href, XSLT_NAMESPACE) != 0) {
      continue;
    }
    if (TakeXmlString(xmlGetProp(Child, X("name"))) != "file_extension") {
      continue;
    }
    // The content form, such as an xsl:param element named file_extension whose text is htm.
    std::string Value = Trim(TakeXmlString(xmlNodeGetContent(Child)));
    if (Value.empty()) {
      // A string literal in "select" says the same as content.
      Value = Trim(TakeXmlString(xmlGetProp(Child, X("select"))));
      // select="'htm'" loses its quotes and gives "htm". An expression such as "$x" is not a
      // literal, is cleared, and leads to ".html". The first matching parameter decides, because
      // of the break below.
      if (Value.size() >= 2 && (Value.front() == '\'' || Value.front() == '"') &&
          Value.back() == Value.front()) {
        Value = Value.substr(1, Value.size() - 2);
      } else {
        Value.clear();
      }
    }
    if (Value.empty()) {
      break;
    }
    // "htm" becomes ".htm", while ".xhtml" is kept as it is.
    return Value.front() == '.' ? Value : "." + Value;
  }
  return ".html";
}

// Shows the message in a dialog, then throws the same message so the caller unwinds.
[[noreturn]] void FailWithStyleSheet(const std::string& StyleSheet, const std::string& Message) {
  ShowErrorBox("Error using " + StyleSheet + "\n\n" + Message, "Error");
  throw EGeneralReportException(Message);
}

// Flushes and then fsyncs, so the data is on disk before the temporary file replaces the target.
void WriteWholeFile(const std::string& FileName, const std::string& Bytes) {
  std::FILE* F = std::fopen(FileName.c_str(), "wb");
  bool Ok = F != nullptr;
  // errno is taken right after fopen, before anything else can change it.
  int Error = errno;
  if (Ok) {
    Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size() && std::fflush(F) == 0 &&
         ::fsync(fileno(F)) == 0;
    // errno is taken before fclose, which could overwrite it.
    Error = errno;
    // fclose comes first in the expression, so the file is closed even when writing failed.
    Ok = (std::fclose(F) == 0) && Ok;
  }
  if (!Ok) {
    throw EGeneralReportException(
        Format("Cannot write file \"%s\". %s", {FileName, SysErrorMessage(Error)}));
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

std::string TReportElement::Name() const {
  // A default-constructed handle has no node and gives "".
  return FNode != nullptr ? C(NodeOf(FNode)->name) : "";
}

void TReportElement::SetAttribute(std::string_view Name, std::string_view Value) {
  const std::string N(Name);
  // A default-constructed handle also throws here, with the attribute-name message.
  if (FNode == nullptr || xmlValidateName(X(N.c_str()), 0) != 0) {
    throw EGeneralReportException(Format("Invalid attribute name \"%s\"", {XmlText(Name)}));
  }
  // The value passes through XmlText, so any bytes are accepted. xmlSetProp replaces an attribute
  // that already has this name.
  xmlSetProp(NodeOf(FNode), X(N.c_str()), X(XmlText(Value).c_str()));
}

std::string ElapsedTimeText(std::chrono::seconds Elapsed) {
  // Negative durations count as 0.
  const long long Total = Elapsed.count() < 0 ? 0 : Elapsed.count();
  const auto TwoDigits = [](long long V) { return (V < 10 ? "0" : "") + std::to_string(V); };
  // For example, 3725 s gives 1 h, 2 min and 5 s, so "01:02:05". Hours have no limit: 100 h gives
  // "100:00:00".
  std::string Text =
      TwoDigits(Total / 3600) + ":" + TwoDigits(Total / 60 % 60) + ":" + TwoDigits(Total % 60);
  if (Text.size() < 8) {
    Text.append(8 - Text.size(), ' ');
  }
  return Text;
}

// ---------------------------------------------------------------------------------------------
// The report

struct TBaseReport::TDocument {
  // Doc is owned and freed by the destructor. Current points into Doc and is the cursor that Begin
  // and End calls move.
  xmlDoc* Doc = nullptr;
  xmlNode* Current = nullptr;

  TDocument() {
    // Prepares libxml2 before the first tree is built; the call repeats for every report.
    xmlInitParser();
    Doc = xmlNewDoc(X("1.0"));
    xmlNode* Root = Doc ? xmlNewDocNode(Doc, nullptr, X("report"), nullptr) : nullptr;
    // Covers both allocation failures. The destructor does not run when a constructor throws, so
    // Doc is freed here.
    if (Root == nullptr) {
      xmlFreeDoc(Doc);
      throw EGeneralReportException("Out of memory");
    }
    xmlDocSetRootElement(Doc, Root);
    Current = Root;
  }
  ~TDocument() { xmlFreeDoc(Doc); }
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;
};

// FDocument is declared first, so the root exists before the body writes "title".
TBaseReport::TBaseReport(std::string_view Title, std::string_view FileName)
    : FDocument(std::make_unique<TDocument>()), FFileName(FileName), FStart(Now()),
      FStartClock(std::chrono::steady_clock::now()) {
  AddTextElement("title", Title);
  AddTextElement("resource_path", HostTemplatesFolder());
}

TBaseReport::~TBaseReport() = default;

TReportElement TBaseReport::Root() const {
  return TReportElement(xmlDocGetRootElement(FDocument->Doc));
}

TReportElement TBaseReport::Current() const {
  return TReportElement(FDocument->Current);
}

void TBaseReport::RequireCurrent(std::string_view Name, std::string_view Message) const {
  // Checks only Current's name, so an End call closes the nearest open element only when that
  // element has the expected name.
  if (!IsElement(FDocument->Current, std::string(Name).c_str())) {
    throw EGeneralReportException(std::string(Message));
  }
}

void TBaseReport::BeginReport() {
  // Resets both start points, so "elapsed_time" counts from BeginReport when it is called and
  // otherwise from construction. The steady clock is used for the duration so that changes to the
  // wall clock do not affect it.
  FStart = Now();
  FStartClock = std::chrono::steady_clock::now();
  AddTextElement("date", DateToStr(FStart));
  AddTextElement("time", TimeToStr(FStart));
  if (!FFileName.empty()) {
    BeginNode("filename");
    // The file name serves as both the visible text and the "filename" attribute.
    AddFile(FFileName, FFileName);
    EndNode();
  }
}

void TBaseReport::EndReport() {
  RequireCurrent("report", "Improperly placed EndReport");
  // duration_cast truncates, so 59.9 s gives 59 s.
  const auto Elapsed = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - FStartClock);
  AddTextElement("elapsed_time", ElapsedTimeText(Elapsed));
}

TReportElement TBaseReport::BeginNode(std::string_view Name) {
  // Current moves into the new element. It stays there until a matching EndNode or named End call.
  FDocument->Current = NewElement(FDocument->Current, Name);
  return TReportElement(FDocument->Current);
}

void TBaseReport::EndNode() {
  // Current is never null: it starts at the root and only moves to element parents.
  xmlNode* Parent = FDocument->Current->parent;
  // The root's parent is the document itself, where nothing can be added.
  if (Parent == nullptr || Parent->type != XML_ELEMENT_NODE) {
    throw EGeneralReportException("Improperly placed EndNode");
  }
  FDocument->Current = Parent;
}

TReportElement TBaseReport::AddElement(std::string_view Name) {
  // Unlike BeginNode, leaves Current where it is.
  return TReportElement(NewElement(FDocument->Current, Name));
}

TReportElement TBaseReport::AddTextElement(std::string_view Name, std::string_view Text) {
  xmlNode* Node = NewElement(FDocument->Current, Name);
  AddContent(Node, Text);
  return TReportElement(Node);
}

void TBaseReport::AddText(std::string_view Text) {
  AddTextElement("text", Text);
}

void TBaseReport::LineBreak() {
  AddElement("linebreak");
}

void TBaseReport::AddValue(std::string_view Value, bool SplitLines) {
  if (!SplitLines) {
    AddText(Value);
    return;
  }
  size_t Start = 0;
  // Only '\r' splits the value. "a\r\nb" gives text "a", a line break, then text "\nb". "a\r\rb"
  // gives one break, because empty pieces add nothing. The value always ends with one text
  // element, which is empty after a trailing '\r'.
  for (size_t Cr = Value.find('\r'); Cr != std::string_view::npos; Cr = Value.find('\r', Start)) {
    const std::string_view Piece = Value.substr(Start, Cr - Start);
    if (!Piece.empty()) {
      AddText(Piece);
      LineBreak();
    }
    Start = Cr + 1;
  }
  AddText(Value.substr(Start));
}

TReportElement TBaseReport::AddFile(std::string_view Text, std::string_view FileName) {
  TReportElement File = AddTextElement("file", Text);
  File.SetAttribute("filename", FileName);
  return File;
}

TReportElement TBaseReport::BeginTable(std::string_view Title, uint32_t Flags) {
  TReportElement Table = BeginNode("table");
  // Only bits 2 and 4 are tested; other bits are ignored.
  if (Flags & tfSuppressTitle) {
    Table.SetAttribute("suppress_title", "true");
  }
  if (Flags & tfNumericTotals) {
    Table.SetAttribute("numeric_totals", "true");
  }
  AddTextElement("title", Title);
  return Table;
}

void TBaseReport::AddTitleTable(std::string_view Title) {
  // Leaves Current on the table; the caller still has to call EndTable.
  BeginTable(Title, tfSuppressTitle);
  BeginColumns(true);
  EndColumns();
}

void TBaseReport::BeginColumns(bool UseTitle) {
  TReportElement Columns = BeginNode("columns");
  if (UseTitle) {
    Columns.SetAttribute("use", "title");
  }
}

void TBaseReport::EndColumns() {
  RequireCurrent("columns", "Improperly placed EndColumns");
  // RequireCurrent ensures Current is "columns", which is never the root, so it has an element
  // parent.
  FDocument->Current = FDocument->Current->parent;
}

// Adjusts only direct "tr" children whose cells are "td" or "th". The "row" and "cell" elements
// made by BeginRow and BeginCell are not touched.
void TBaseReport::EndTable() {
  RequireCurrent("table", "Improperly placed EndTable");
  xmlNode* Table = FDocument->Current;
  const auto CellCount = [](const xmlNode* Row) {
    int Count = 0;
    for (const xmlNode* Cell = Row->children; Cell; Cell = Cell->next) {
      Count += IsElement(Cell, "td") || IsElement(Cell, "th") ? 1 : 0;
    }
    return Count;
  };
  int Widest = 0;
  for (const xmlNode* Row = Table->children; Row; Row = Row->next) {
    if (IsElement(Row, "tr")) {
      Widest = std::max(Widest, CellCount(Row));
    }
  }
  // For example, rows of 3 cells, 1 "th" and 2 cells give Widest 3: the heading gets colspan="3"
  // and the two-cell row gets one empty "td".
  if (Widest > 0) {
    const std::string Span = std::to_string(Widest);
    for (xmlNode* Row = Table->children; Row; Row = Row->next) {
      if (!IsElement(Row, "tr")) {
        continue;
      }
      const int Count = CellCount(Row);
      xmlNode* OnlyCell = nullptr;
      // Runs only for single-cell rows and finds that cell. For any other row OnlyCell stays null,
      // and IsElement rejects null.
      for (xmlNode* Cell = Row->children; Cell && Count == 1; Cell = Cell->next) {
        if (IsElement(Cell, "td") || IsElement(Cell, "th")) {
          OnlyCell = Cell;
        }
      }
      // A lone heading spans the table; other short rows are filled up with empty cells.
      if (Count == 1 && IsElement(OnlyCell, "th") && Widest > 1) {
        xmlSetProp(OnlyCell, X("colspan"), X(Span.c_str()));
        continue;
      }
      for (int I = Count; I < Widest; ++I) {
        // Padding cells are "td" and go after the existing cells, even in a row that holds a "th".
        NewElement(Row, "td");
      }
    }
  }
  // The table is never the root, so its parent is an element.
  FDocument->Current = Table->parent;
}

void TBaseReport::BeginRow(std::string_view Style) {
  TReportElement Row = BeginNode("row");
  if (!Style.empty()) {
    Row.SetAttribute("html_style", Style);
  }
}

void TBaseReport::EndRow() {
  RequireCurrent("row", "Improperly placed EndRow");
  FDocument->Current = FDocument->Current->parent;
}

void TBaseReport::BeginCell(std::string_view Style) {
  TReportElement Cell = BeginNode("cell");
  if (!Style.empty()) {
    Cell.SetAttribute("html_style", Style);
  }
}

void TBaseReport::EndCell() {
  RequireCurrent("cell", "Improperly placed EndCell");
  FDocument->Current = FDocument->Current->parent;
}

void TBaseReport::AddRow(const std::vector<std::string>& Values,
                         const std::vector<std::string>& Styles) {
  BeginRow();
  for (size_t I = 0; I < Values.size(); ++I) {
    // Missing styles count as empty, which adds no attribute; styles beyond the values are
    // ignored.
    BeginCell(I < Styles.size() ? std::string_view(Styles[I]) : std::string_view());
    // Values are not split at carriage returns here.
    AddValue(Values[I]);
    EndCell();
  }
  EndRow();
}

void TBaseReport::BeginFrontMatter(std::string_view Name) {
  BeginNode("frontmatter");
  AddTextElement("name", Name);
}

void TBaseReport::EndFrontMatter() {
  RequireCurrent("frontmatter", "Improperly placed EndFrontMatter");
  FDocument->Current = FDocument->Current->parent;
}

void TBaseReport::WriteFrontMatter(std::string_view Name, std::string_view Value) {
  // Front matter may only be written directly under the root.
  RequireCurrent("report", "Improperly placed WriteFrontMatter");
  BeginFrontMatter(Name);
  AddValue(Value);
  EndFrontMatter();
}

// ---------------------------------------------------------------------------------------------
// Saving

std::string TBaseReport::GetXMLText() const {
  xmlChar* Buffer = nullptr;
  int Size = 0;
  // Format 1 indents the output. On failure Buffer stays null and the text is "".
  xmlDocDumpFormatMemoryEnc(FDocument->Doc, &Buffer, &Size, "UTF-8", 1);
  // The length comes from Size, not from a terminating zero.
  std::string Text(Buffer != nullptr ? C(Buffer) : "", Buffer != nullptr ? Size : 0);
  xmlFree(Buffer);
  return Text;
}

bool TBaseReport::ReplaceWithTempFile(const std::string& Bytes, const std::string& Target,
                                      std::string& SavedName) {
  // Beside the target, so that the move stays on one file system and replaces in one step.
  std::string TempName;
  try {
    // HostCreateTempFile failures are rethrown as report exceptions with the same message.
    TempName = HostCreateTempFile(ExtractFilePath(Target), "Pro");
  } catch (const Exception& E) {
    throw EGeneralReportException(E.Message());
  }
  try {
    WriteWholeFile(TempName, Bytes);
  } catch (...) {
    // On any write failure the temporary file is deleted and the original exception is passed on.
    DeleteFile(TempName);
    throw;
  }
  // A target in use is not replaced. The user gets a notice, the temporary file is dropped and
  // false is returned, with SavedName untouched.
  if (HostIsFileInUse(Target)) {
    ShowFileInUseNotice(Target);
    DeleteFile(TempName);
    return false;
  }
  if (!HostReplaceFile(TempName, Target)) {
    // errno is taken before DeleteFile can change it.
    const int Error = errno;
    DeleteFile(TempName);
    throw EGeneralReportException(
        Format("Cannot create file \"%s\". %s", {Target, SysErrorMessage(Error)}));
  }
  // Set only after the replace succeeded.
  SavedName = Target;
  return true;
}

bool TBaseReport::SaveReport(const std::string& BaseName, std::string& SavedName) {
  if (IsTestMode()) {
    return SaveXML(BaseName, SavedName);
  }
  return TransformToHTML(BaseName, HostTemplatesFolder() + "report_html_default.xsl", SavedName);
}

bool TBaseReport::TransformToHTML(const std::string& BaseName, const std::string& StyleSheet,
                                  std::string& SavedName) {
  // Cleared first, so every early return and every throw leaves it empty.
  SavedName.clear();
  if (!HostFileExists(StyleSheet)) {
    ShowErrorBox(StyleSheet + " does not exist", "Error");
    return false;
  }

  std::string Target;
  std::string Output;
  {
    // The enclosing block ends the collector's life, which puts the engines' handlers back before
    // the file is written.
    TEngineErrors Errors;
    // Read as the XSLT engine reads its own stylesheets, so that their entities are expanded
    // (a reference left in a template is dropped from the output), but from local files only.
    xmlDoc* StyleDoc =
        xmlReadFile(StyleSheet.c_str(), nullptr, XSLT_PARSE_OPTIONS | XML_PARSE_NONET);
    if (StyleDoc == nullptr) {
      FailWithStyleSheet(StyleSheet, Errors.Text("The stylesheet cannot be read"));
    }
    // Read from the raw document before xsltParseStylesheetDoc takes it over.
    Target = ChangeFileExt(BaseName, DeclaredExtension(StyleDoc));

    xsltStylesheet* Sheet = xsltParseStylesheetDoc(StyleDoc);
    // Once parsed, the stylesheet owns StyleDoc, so freeing the stylesheet also frees the
    // document.
    if (Sheet == nullptr || Sheet->errors != 0) {
      // Without a stylesheet the document is still ours to free.
      if (Sheet != nullptr) {
        xsltFreeStylesheet(Sheet);
      } else {
        xmlFreeDoc(StyleDoc);
      }
      FailWithStyleSheet(StyleSheet, Errors.Text("The stylesheet is not valid"));
    }

    // A null context leaves Result null, which counts as failed. When xsltNewSecurityPrefs fails,
    // the transform runs without the restrictions.
    xsltTransformContext* Context = xsltNewTransformContext(Sheet, FDocument->Doc);
    xsltSecurityPrefs* Security = xsltNewSecurityPrefs();
    // A report stylesheet only renders the document: it writes and fetches nothing.
    if (Security != nullptr) {
      xsltSetSecurityPrefs(Security, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
      xsltSetSecurityPrefs(Security, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
      xsltSetSecurityPrefs(Security, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
      xsltSetSecurityPrefs(Security, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
      if (Context != nullptr) {
        xsltSetCtxtSecurityPrefs(Security, Context);
      }
    }
    xmlDoc* Result = Context != nullptr ? xsltApplyStylesheetUser(Sheet, FDocument->Doc, nullptr,
                                                                  nullptr, nullptr, Context)
                                        : nullptr;
    // Context->state is read only when Result is non-null, and Result can be non-null only when
    // Context is, so short-circuiting prevents a null access.
    const bool Failed = Result == nullptr || Context->state == XSLT_STATE_ERROR ||
                        Context->state == XSLT_STATE_STOPPED;
    xmlChar* Text = nullptr;
    int Length = 0;
    // xsltSaveResultToString serialises by the stylesheet's own xsl:output settings.
    if (!Failed && xsltSaveResultToString(&Text, &Length, Result, Sheet) == 0 && Text != nullptr) {
      Output.assign(C(Text), static_cast<size_t>(Length));
    }
    xmlFree(Text);
    xmlFreeDoc(Result);
    if (Context != nullptr) {
      xsltFreeTransformContext(Context);
    }
    xsltFreeSecurityPrefs(Security);
    xsltFreeStylesheet(Sheet);
    // Throws only after every engine object has been freed.
    if (Failed) {
      FailWithStyleSheet(StyleSheet, Errors.Text("The transformation failed"));
    }
  }
  return ReplaceWithTempFile(Output, Target, SavedName);
}

bool TBaseReport::SaveXML(const std::string& BaseName, std::string& SavedName) {
  SavedName.clear();
  // Plain XML goes to BaseName with its extension changed to ".xml".
  return ReplaceWithTempFile(GetXMLText(), ChangeFileExt(BaseName, ".xml"), SavedName);
}

} // namespace qbt
