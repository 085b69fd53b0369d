#pragma once
// The zip engine that the workbook writer compresses its files with.
//
// The workbook writer brings its own compression, so the handle carries nothing: it stands where
// ExcelWriterWorkbook::Create asks for the engine, and every handle is as good as another.

namespace fw {

class ZipEngineHandle {
 public:
  ZipEngineHandle() = default;
};

class ZStream {
 public:
  static ZipEngineHandle GetZipEngineHandle() { return ZipEngineHandle(); }
};

}  // namespace fw
