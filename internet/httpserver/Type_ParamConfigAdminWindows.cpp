/*
 * Turns a Windows-configuration request into one line of text and back. The conversion operator
 * writes the fields in a fixed order, and Depuis reads them by the same positions, so a field
 * added or moved must change in both, along with the item count and the leading tag. Depuis checks
 * the count and tag first, then parses into a fresh object, so a refused text raises an exception
 * and yields no partial result.
 */
#include "internet/httpserver/Type_ParamConfigAdminWindows.h"

#include "foundation/texts/Chaine.h"
#include "platform/core/Exception.h"
#include "serialisation/documents/NombresTexte.h"

namespace {

// Indexed by the numeric value of the action when writing and searched when reading, so the order
// must stay that of TypeGenreActionServiceWindows.
constexpr const char16_t* kNomsActionsServiceWindows[] = {
    u"GASW_Aucune",   u"GASW_Creation", u"GASW_CreationDemarrage", u"GASW_Suppression",
    u"GASW_SuppressionServicesWindowsNorvane", u"GASW_Demarrage", u"GASW_Arret"};

// True is written as "-1", which LireBooleenCaw reads back as true because it accepts a nonzero
// integer.
String BooleenCaw(bool b) { return b ? u"-1" : u"0"; }

bool LireBooleenCaw(const String& texte) {
  int32_t v = 0;
  if (EssayerTexteEnInt32(texte, v)) return v != 0;
  return TexteEnBooleen(texte);  // "True"/"False", or the conversion error
}

}  // namespace

TypeParamConfigAdminWindows::operator String() const {
  const TypeParamGestionServiceWindows& s = ServiceWindows;
  const std::vector<String> items = {
      u"CAW3",
      BooleenCaw(ModeSilencieux),
      BooleenCaw(SansMessageReussite),
      IntToHex(Affichages.Bytes()[0], 2),
      Titre,
      BooleenCaw(SignalementSvcMiseAJour),
      DossierConfig,
      BooleenCaw(ChangerConfigHttpSysteme),
      UrlAReserver,
      FiltreReservations,
      HotePourLiaisonSni,
      kNomsActionsServiceWindows[static_cast<int>(s.Action)],
      s.NomApplication,
      s.Identifiant,
      s.Titre,
      s.Description,
      s.Executable,
      s.LigneDeCommande,
      s.CritereTitre,
      JoindreAvecEchappement(s.Dependances, u';', u'\\')};
  return JoindreAvecEchappement(items, u';', u'\\');
}

TypeParamConfigAdminWindows TypeParamConfigAdminWindows::Depuis(StringView ATexte) {
  const std::vector<String> items = DecouperAvecEchappement(ATexte, u';', u'\\');
  // The size test comes first, so items[0] is not read from an empty list.
  if (items.size() != 20 || items[0] != u"CAW3") throw Exception(SParametreIncorrect);
  TypeParamConfigAdminWindows r;
  r.ModeSilencieux = LireBooleenCaw(items[1]);
  r.SansMessageReussite = LireBooleenCaw(items[2]);
  int32_t affichages = -1;
  // The "$" prefix makes the digits read as hexadecimal. Two flags give 0 to 3: "03" sets both,
  // "04" is refused.
  if (!EssayerTexteEnInt32(u"$" + items[3], affichages) || affichages < 0 || affichages > 3)
    throw Exception(SParametreIncorrect);
  r.Affichages.Bytes()[0] = static_cast<uint8_t>(affichages);
  r.Titre = items[4];
  r.SignalementSvcMiseAJour = LireBooleenCaw(items[5]);
  r.DossierConfig = items[6];
  r.ChangerConfigHttpSysteme = LireBooleenCaw(items[7]);
  r.UrlAReserver = items[8];
  r.FiltreReservations = items[9];
  r.HotePourLiaisonSni = items[10];
  // An action of another name is refused: no value outside the seven is made.
  bool actionTrouvee = false;
  for (int i = 0; i < 7; ++i)
    if (items[11] == kNomsActionsServiceWindows[i]) {
      r.ServiceWindows.Action = static_cast<TypeGenreActionServiceWindows>(i);
      actionTrouvee = true;
    }
  if (!actionTrouvee) throw Exception(SParametreIncorrect);
  r.ServiceWindows.NomApplication = items[12];
  r.ServiceWindows.Identifiant = items[13];
  r.ServiceWindows.Titre = items[14];
  r.ServiceWindows.Description = items[15];
  r.ServiceWindows.Executable = items[16];
  r.ServiceWindows.LigneDeCommande = items[17];
  r.ServiceWindows.CritereTitre = items[18];
  // The list was joined once by itself and escaped again as an item: "a" and "b" become "a;b;",
  // then "a\;b\;" inside the whole text. The outer split has removed one level, and this one
  // removes the other.
  r.ServiceWindows.Dependances = DecouperAvecEchappement(items[19], u';', u'\\');
  return r;
}
