// The generated board of the export benchmarks: Count components on a grid of 500-mil cells,
// half with a body and half with a silkscreen outline of tracks, each with two through-hole pads;
// vias and rooms. A board document in the host's form.
#pragma once

#include <string>
#include <utility>

namespace qbt::bench {

// Footprint names cycle by I % Footprints, so only FP0 to FP39 occur whatever Count is; for
// example, component U41 (I = 40) gets FP0 again.
constexpr int Footprints = 40;

inline void AppendNumber(std::string& Out, long Value) {
  Out += std::to_string(Value);
}

// A board document of Count components laid out on a grid of 500-mil cells.
inline std::string GenerateBoard(int Count) {
  // Components fill rows of 200 cells of 500 mil each, so the board is 100,000 mil wide; for Count
  // 20,000 the height is 500 * (20,000 / 200 + 1) = 50,500 mil.
  const int Columns = 200;
  const long Width = 500L * Columns;
  const long Height = 500L * (Count / Columns + 1);
  std::string Doc;
  // This only reserves capacity, about 700 bytes per component, so that the many appends rarely
  // reallocate; the text may still grow past it.
  Doc.reserve(static_cast<size_t>(Count) * 700);
  // The outline is the board rectangle, with corners written from the origin, then along x, then
  // up, then back; its numbers are spliced in between the raw-string pieces.
  Doc += R"({"format": "vpcb", "version": 1, "units": "mil",
  "layerStack": [{"layer": 1, "copper": 1.4, "dielectric": 62}, {"layer": 32, "copper": 1.4, "dielectric": 0}],
  "outline": [{"x": 0, "y": 0}, {"x": )";
  AppendNumber(Doc, Width);
  Doc += R"(, "y": 0}, {"x": )";
  AppendNumber(Doc, Width);
  Doc += R"(, "y": )";
  AppendNumber(Doc, Height);
  Doc += R"(}, {"x": 0, "y": )";
  AppendNumber(Doc, Height);
  Doc += "}],\n  \"components\": [\n";
  for (int I = 0; I < Count; ++I) {
    // This is the centre of component I's cell; for example, I = 201 is column 1, row 1, so X =
    // 750 and Y = 750.
    const long X = 500L * (I % Columns) + 250;
    const long Y = 500L * (I / Columns) + 250;
    // Every fifth component (I = 4, 9, 14, …) goes on layer 32 as the bottom; all others go on
    // layer 1.
    const bool Bottom = I % 5 == 4;
    const std::string Px = std::to_string(X), Py = std::to_string(Y);
    // At formats a corner offset from the centre as "x, y", for the body contour.
    const auto At = [&](long DX, long DY) {
      return std::to_string(X + DX) + ", " + std::to_string(Y + DY);
    };
    // The first element has no leading comma, so the array stays valid JSON.
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"designator": "U)" + std::to_string(I + 1) + R"(", "comment": "C)" +
           std::to_string(I % 7) + R"(", "footprint": "FP)" + std::to_string(I % Footprints) +
           R"(", "x": )" + Px + R"(, "y": )" + Py + R"(, "rotation": )" +
           std::to_string((I % 4) * 90) + R"(, "layer": )" + (Bottom ? "32" : "1") +
           R"(, "height": 20, "pads": [)";
    // The two pads sit 100 mil left and right of the centre, on its y.
    Doc += R"({"name": "1", "x": )" + std::to_string(X - 100) + R"(, "y": )" + Py +
           R"(, "hole": 30, "size": [60, 60], "layer": 74}, )";
    Doc += R"({"name": "2", "x": )" + std::to_string(X + 100) + R"(, "y": )" + Py +
           R"(, "hole": 30, "size": [60, 60], "layer": 74}])";
    if (I % 2 == 0) {
      Doc += R"(, "bodies": [{"standoff": 2, "height": 60, "side": ")";
      Doc += Bottom ? "bottom" : "top";
      Doc += R"(", "layer": 57, "contour": [[)" + At(-150, -80) + "], [" + At(150, -80) + "], [" +
             At(150, 80) + "], [" + At(-150, 80) + "]]}]";
    } else {
      const std::string Layer = Bottom ? "34" : "33";
      const std::pair<long, long> Corners[] = {{-150, -80}, {150, -80}, {150, 80}, {-150, 80}};
      Doc += R"(, "tracks": [)";
      for (int C = 0; C < 4; ++C) {
        const auto& [X1, Y1] = Corners[C];
        // (C + 1) % 4 joins the last corner back to the first, so the four tracks close the
        // rectangle.
        const auto& [X2, Y2] = Corners[(C + 1) % 4];
        Doc += C == 0 ? "" : ", ";
        Doc += R"({"x1": )" + std::to_string(X + X1) + R"(, "y1": )" + std::to_string(Y + Y1) +
               R"(, "x2": )" + std::to_string(X + X2) + R"(, "y2": )" + std::to_string(Y + Y2) +
               R"(, "width": 5, "layer": )" + Layer + "}";
      }
      Doc += "]";
    }
    Doc += "}";
  }
  Doc += "\n  ],\n  \"vias\": [\n";
  // X repeats every 200 vias while Y steps every 100, so each row holds 100 vias; for example, I =
  // 150 gives X = 75,020 and Y = 520.
  for (int I = 0; I < Count / 2; ++I) {
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"x": )" + std::to_string(500L * (I % Columns) + 20) + R"(, "y": )" +
           std::to_string(500L * (2 * I / Columns) + 20) +
           R"(, "hole": 12, "size": 24, "layer": 74})";
  }
  Doc += "\n  ],\n  \"rooms\": [\n";
  // For 20,000 components this gives 201 rooms, each a 400 mil square at a cell corner; the
  // even-numbered ones are keep-outs.
  const int Rooms = Count / 100 + 1;
  for (int I = 0; I < Rooms; ++I) {
    const long X = 500L * (I % Columns);
    const long Y = 500L * (I / Columns);
    Doc += I == 0 ? "    " : ",\n    ";
    Doc += R"({"name": "R)" + std::to_string(I) + R"(", "layer": 1, )" +
           (I % 2 == 0 ? R"("keepOut": true, )" : "") + R"("shape": [[)" + std::to_string(X) +
           ", " + std::to_string(Y) + "], [" + std::to_string(X + 400) + ", " + std::to_string(Y) +
           "], [" + std::to_string(X + 400) + ", " + std::to_string(Y + 400) + "], [" +
           std::to_string(X) + ", " + std::to_string(Y + 400) + "]]}";
  }
  Doc += "\n  ]\n}\n";
  return Doc;
}

} // namespace qbt::bench
