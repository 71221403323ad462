// The printers unit: the printer object, device modes and paper codes,
// metafiles, PDF documents and the export of pages as pictures.
#pragma once
#include "platform/forms/graphics/Metafile.h"
#include "platform/forms/printing/DevMode.h"
#include "platform/forms/printing/MetafileExport.h"
#include "platform/forms/printing/PdfDocument.h"
#include "platform/forms/printing/Printers.h"
