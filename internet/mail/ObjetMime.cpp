/*
 * Turns a tree of MIME parts into message text. The caller builds a root part, adds headers and
 * sub-parts, sets contents and separators, then calls EnChaine, which writes a part's headers and
 * recurses into its sub-parts or, without any, writes its trimmed content. The separator is
 * written as it was set and is not added to the Content-Type, so the caller has to name it there
 * too.
 */
#include "internet/mail/ObjetMime.h"

#include "internet/mail/EncodageEnteteMime.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/CodageBase64.h"
#include "serialisation/documents/Proprietes.h"

namespace {

constexpr char16_t kFinLigne[] = u"\r\n";

// Cut after each ";" followed by a blank and not preceded by one; the rest
// goes on after a TAB, without its blank.
void EcrireEnteteRepliee(String& ASortie, StringView AEntete) {
  String ligne(AEntete);
  // Each pass shortens the line, so the loop ends: "a/b; x=1" is written as "a/b;", then TAB and
  // "x=1".
  for (;;) {
    size_t coupure = String::npos;
    for (size_t i = 1; i + 1 < ligne.size(); ++i)
      if (ligne[i] == u';' && ligne[i + 1] == u' ' && ligne[i - 1] != u' ') {
        coupure = i;
        break;
      }
    if (coupure == String::npos) break;
    ASortie += TEncodageEnteteMime::EncoderEntete(StringView(ligne).substr(0, coupure + 1), false);
    ASortie += kFinLigne;
    ligne = u"\t" + ligne.substr(coupure + 2);
  }
  ASortie += TEncodageEnteteMime::EncoderEntete(ligne, false);
  ASortie += kFinLigne;
}

}  // namespace

TObjetMime::TObjetMime(StringView ATypeMedia, StringView ACodage) {
  FEntetes.push_back(u"Content-Type: " + String(ATypeMedia));
  if (!ACodage.empty()) FEntetes.push_back(u"Content-Transfer-Encoding: " + String(ACodage));
}

TObjetMime::~TObjetMime() = default;

void TObjetMime::AjouterEntete(StringView AEntete) { FEntetes.emplace_back(AEntete); }

TObjetMime* TObjetMime::AjouterSection(StringView ATypeMedia, StringView ACodage) {
  FSections.push_back(std::make_unique<TObjetMime>(ATypeMedia, ACodage));
  // Parts are held by pointer, so this address stays valid while FSections grows, until Vider or
  // the parent's end.
  return FSections.back().get();
}

TObjetMime* TObjetMime::GetSection(int32_t AIndice) const {
  if (AIndice < 0 || AIndice >= NombreSections())
    throw EListError(SListeIndexHorsLimites, AIndice);
  return FSections[static_cast<size_t>(AIndice)].get();
}

void TObjetMime::Vider() { FSections.clear(); }

String TObjetMime::EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const {
  // The lone sub-part replaces this one: FEntetes is not written, but the extra headers and
  // AConteneur pass down.
  if (FSections.size() == 1 && FReduireSiUneSeuleSection)
    return FSections.front()->EnChaine(AEntetesSuplementaires, AConteneur);

  String sortie;
  if (AConteneur) sortie += u"MIME-Version: 1.0\r\n";
  for (const String& entete : FEntetes) EcrireEnteteRepliee(sortie, entete);
  for (const String& entete : AEntetesSuplementaires) EcrireEnteteRepliee(sortie, entete);

  if (!FSections.empty()) {
    if (AConteneur) sortie += u"\r\nThis is a multi-part message in MIME format.\r\n";
    for (const auto& section : FSections) {
      sortie += u"\r\n--" + FSeparateur + kFinLigne;
      // Extra headers and MIME-Version stay at the top; nested parts get neither.
      sortie += section->EnChaine({}, false);
    }
    sortie += u"\r\n--" + FSeparateur + u"--\r\n";
  } else {
    sortie += kFinLigne;
    sortie += Trim(FContenu);
    sortie += kFinLigne;
  }
  return sortie;
}

String TObjetMime::EncoderEnBase64(const std::vector<uint8_t>& AContenu) { return EncoderBase64(AContenu); }
