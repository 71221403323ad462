// Feeds arbitrary bytes, as a call's request or reply brings its parameters,
// to the parameter serializers' readers, both ways a call reads them: through
// the formatter (LireValeur) and by the formatter's direct view
// (LireValeurDirecte, what the generic proxy and its stub use). The first
// two bytes choose the kinds of four parameters, four bits each. Every input must end in
// values or in one of the readers' own errors (an `Exception`), and both ways
// must agree in everything: the values (written again, the same bytes by the
// formatter and by the view), the error and where the stream stops; anything
// else is a finding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

std::vector<RefPtr<ISerialisateurParametre>> SerialisateursFuzz() {
  RefPtr<TSerialisateurParametreRecord> r = New<TSerialisateurParametreRecord>(true);
  r->AjouterMembre(u"Entier", TSerialisateurParametreRaw::Create(4));
  r->AjouterMembre(u"Nom", TSerialisateurParametreString::Create());
  r->AjouterMembre(u"Trois", TSerialisateurParametreRaw::Create(3, 1));
  r->AjouterMembre(u"Liste", TSerialisateurParametreTableauDynamique::Create(
                                 TSerialisateurParametreString::Create(), TypeInfoTableauParametre<std::vector<String>>()));
  r->Disposer();
  return {
      TSerialisateurParametreRaw::Create(1, 1),
      TSerialisateurParametreRaw::Create(2),
      TSerialisateurParametreRaw::Create(3),
      TSerialisateurParametreRaw::Create(4),
      TSerialisateurParametreRaw::Create(8),
      TSerialisateurParametreRaw::Create(16, 4),
      TSerialisateurParametreFlottant::Create(8),
      // (Tick times are left out: they go through the clocks of the moment,
      // and two reads of one value may differ by a millisecond.)
      TSerialisateurParametreFlottant::Create(4),
      TSerialisateurParametreString::Create(),
      r,
      TSerialisateurParametreTableauDynamique::Create(TSerialisateurParametreRaw::Create(4),
                                                      TypeInfoTableauParametre<std::vector<int32_t>>()),
  };
}

struct TypeLectureParametres {
  TBytes Reecrit;        // what was read, written again through the formatter
  TBytes ReecritDirect;  // the same by a view
  String Erreur;
  int64_t Position = 0;
};

TypeLectureParametres LireParametres(const std::vector<RefPtr<ISerialisateurParametre>>& s, uint16_t choix,
                                     const uint8_t* donnees, size_t taille, bool parVue) {
  // Four parameters whose kinds `choix` gives.
  std::vector<ISerialisateurParametre*> suite;
  for (int i = 0; i < 4; ++i) suite.push_back(s[((choix >> (4 * i)) & 15) % s.size()].get());
  std::vector<TConteneurParametre*> conteneurs;
  for (ISerialisateurParametre* p : suite) conteneurs.push_back(p->CreerConteneur(u"P"));
  TypeLectureParametres r;
  TFluxMemoire flux(donnees, taille);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  size_t lus = 0;
  try {
    std::optional<TLectureDirecte> vue = parVue ? f.LectureDirecte() : std::optional<TLectureDirecte>();
    if (parVue && !vue) __builtin_trap();
    for (; lus < suite.size(); ++lus) {
      if (vue) suite[lus]->LireValeurDirecte(conteneurs[lus], *vue, nullptr, false);
      else suite[lus]->LireValeur(conteneurs[lus], f.CommeIFormatter(), nullptr, false);
    }
  } catch (const Exception& e) {
    r.Erreur = e.ClassName() + u": " + e.Message();
  }
  r.Position = flux.Position();
  // The values read in full, written again both ways.
  TFluxMemoire ecrit, ecritDirect;
  TBinaryFormatter e(TEncoding::UTF8(), &ecrit, false), d(TEncoding::UTF8(), &ecritDirect, false);
  {
    std::optional<TEcritureDirecte> vue = d.EcritureDirecte();
    for (size_t i = 0; i < lus; ++i) {
      suite[i]->EcrireValeur(conteneurs[i], e.CommeIFormatter(), nullptr, false);
      suite[i]->EcrireValeurDirecte(conteneurs[i], *vue, nullptr, false);
    }
  }
  r.Reecrit = ecrit.Octets();
  r.ReecritDirect = ecritDirect.Octets();
  for (size_t i = 0; i < suite.size(); ++i) suite[i]->LibererConteneur(conteneurs[i], true);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  static const bool recense = (RecenserSerialisation(), true);
  (void)recense;
  static const std::vector<RefPtr<ISerialisateurParametre>> serialisateurs = SerialisateursFuzz();
  if (taille < 2) return 0;
  const uint16_t choix = static_cast<uint16_t>(donnees[0] | donnees[1] << 8);
  const TypeLectureParametres parFormateur = LireParametres(serialisateurs, choix, donnees + 2, taille - 2, false);
  const TypeLectureParametres parVue = LireParametres(serialisateurs, choix, donnees + 2, taille - 2, true);
  if (parFormateur.Reecrit != parFormateur.ReecritDirect || parVue.Reecrit != parFormateur.Reecrit ||
      parVue.ReecritDirect != parFormateur.Reecrit || parVue.Erreur != parFormateur.Erreur ||
      parVue.Position != parFormateur.Position)
    __builtin_trap();
  return 0;
}
