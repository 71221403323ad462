// Several lists joined into one copy.
#include "grid/panel/ExportCSVMultiListes.h"

#include <algorithm>

#include "grid/panel/NVSkinListe.h"

// A null list, or one already held, is ignored, so adding a list twice neither moves it nor copies
// it twice.
void TGestionExportCSVMultiListes::AjouterListe(TNVCustomSkinListe* AListe) {
  if (AListe && std::find(FListes.begin(), FListes.end(), AListe) == FListes.end()) FListes.push_back(AListe);
}

String TGestionExportCSVMultiListes::TexteExportCSV(char16_t ADelimiteur) {
  String texte;
  bool premiere = true;
  for (TNVCustomSkinListe* liste : FListes) {
    const std::vector<String> lignes = liste->Liste()->LignesCSVPressePapiers(ADelimiteur);
    if (lignes.empty()) continue;
    // Written only once an earlier list has given lines, so an empty list leaves no stray blank
    // line.
    if (!premiere) texte += u"\r\n";
    premiere = false;
    for (const String& ligne : lignes) {
      texte += ligne;
      texte += u"\r\n";
    }
  }
  return texte;
}
