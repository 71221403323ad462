/*
 * Every table here creates its indexes in its constructor, and later lookups go through them,
 * often with a probe row that carries only the key. The viewer copies another table's articles as
 * texts once, then turns those texts back into values to sort them. The options table derives
 * which rows show from parent links and from the groups' open state, so a change to either must be
 * followed by a recomputation. Network answers are keyed by sender address and stay until a purge
 * finds their deadline passed. Mail profiles are read by their rank in a name index.
 */
#include "selection/contents/InstancesTablesTypees.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "foundation/containers/Comparaisons.h"
#include "platform/core/Format.h"
#include "platform/system/Ticks.h"
#include "serialisation/types/ComparateurChamps.h"

// ---------------------------------------------------------------------------
// Viewer

namespace {

// A number's text read as a value; False when it is not one.
bool LireNombreDebug(const String& ATexte, double& AValeur) {
  // Needed because strtod on an empty string stops at the terminator, which the last test would
  // take for a full read.
  if (ATexte.empty()) return false;
  std::string texte;
  for (char16_t c : ATexte) {
    if (c > 0x7F) return false;
    // A decimal comma becomes a point, so "3,5" is read as 3.5 under the C locale's point.
    texte.push_back(c == u',' ? '.' : static_cast<char>(c));
  }
  char* fin = nullptr;
  // AValeur is written even when the parse then fails: "12abc" leaves 12 in it and returns False.
  // The two early returns leave it as the caller set it.
  AValeur = std::strtod(texte.c_str(), &fin);
  return fin != nullptr && *fin == '\0';
}

// A date's text as its value, the null date (0) when it is none.
double DateDebug(const String& ATexte) {
  double v = 0;
  // The result is tested, not just v, since a partly read text such as "12/05" leaves 12 in v and
  // must still give 0.
  return LireNombreDebug(ATexte, v) ? v : 0.0;
}

// An integer's text as its value, 0 when it is none.
int64_t EntierDebug(const String& ATexte) {
  std::string texte;
  for (char16_t c : ATexte) {
    if (c > 0x7F) return 0;
    texte.push_back(static_cast<char>(c));
  }
  char* fin = nullptr;
  // Base 10 is explicit, so "010" is 10 and not octal. Trailing characters make the whole text
  // count as 0.
  const long long v = std::strtoll(texte.c_str(), &fin, 10);
  return !texte.empty() && fin != nullptr && *fin == '\0' ? v : 0;
}

// The words of a column's description "Nom @8 : tkUString".
std::vector<String> MotsDescription(const String& ADescription) {
  std::vector<String> mots;
  size_t debut = 0;
  // The bound is inclusive so that an empty description still yields one empty word, which is what
  // lets the constructor read mots[0] without a test. "Nom @8 : tkUString" gives "Nom", "@8", ":"
  // and "tkUString", the kind being word 3.
  while (debut <= ADescription.size()) {
    // After the last space find returns npos, the largest size_t, which min brings back to the end
    // of the text.
    const size_t fin = std::min(ADescription.find(u' ', debut), ADescription.size());
    mots.push_back(ADescription.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return mots;
}

}  // namespace

TTableAffDebug::TTableAffDebug(TCustomXi& AInspectee) {
  std::vector<TInfoChamp*> champs;
  for (TInfoChamp* c : AInspectee.InfosChamps().GetListeChamps())
    if (c->TypeKind() != tkRecord) champs.push_back(c);
  // The number column gets a description of the same shape as the fields', so the loop below
  // parses all the columns alike.
  std::vector<String> descriptions{u"_Numero @0 : tkInteger"};
  // Entry for column 0. The date kinds, names, kinds and hints share one column index, so each
  // list must receive exactly one entry per column.
  FGenresDates.push_back(gddAucun);
  for (TInfoChamp* c : champs) {
    descriptions.push_back(c->ToString());
    FGenresDates.push_back(c->GetTypeInfo() == TypeInfo<TDateTime>() ? gddDateHeure : gddAucun);
  }
  for (const String& d : descriptions) {
    const std::vector<String> mots = MotsDescription(d);
    const String nom = mots[0];
    const String genre = mots.size() > 3 ? mots[3] : String();
    // The size before the push_back is the index of the column being added. If a name occurs
    // twice, emplace keeps the first column.
    FColonnesParNom.emplace(nom, static_cast<int32_t>(FNomsColonnes.size()));
    FNomsColonnes.push_back(nom);
    FGenresColonnes.push_back(genre);
    FHintsColonnes.push_back(Format(u"%s est de type %s", nom, genre));
  }
  DefinirChampsAffichage(String(), String(), String(), u"FValeurTri", String());
  FIndexNumero = CreerIndex(false, {u"FNumeroDebug"});
  for (uint32_t n : AInspectee.GetNumeros()) {
    const void* contenu = AInspectee.ContenuSiExiste(n);
    if (!contenu) continue;
    TypeAffDebug ligne;
    ligne.ValeurChamps.push_back(UIntToStr(n));
    ligne.FNumeroDebug = static_cast<uint32_t>(EntierDebug(ligne.ValeurChamps[0]));
    for (size_t i = 0; i < champs.size(); ++i) {
      String texte = champs[i]->StrContenuChamp(contenu);
      // Column i + 1 because column 0 is the number. A text that DateDebug cannot read also gives
      // 0, so it is emptied too.
      if (FGenresDates[i + 1] == gddDateHeure && DateDebug(texte) == 0.0) texte.clear();
      ligne.ValeurChamps.push_back(std::move(texte));
    }
    AjouterLigne(ligne);
  }
}

int32_t TTableAffDebug::ColonneDuNom(const String& ANom) const {
  const auto p = FColonnesParNom.find(ANom);
  return p == FColonnesParNom.end() ? -1 : p->second;
}

int32_t TTableAffDebug::LigneDuNumeroDebug(uint32_t ANumero) const {
  // The index is built on FNumeroDebug, so the probe needs no other field. What it finds is this
  // table's own article number, which can differ from the inspected one, hence the conversion to a
  // display row.
  TypeAffDebug sonde;
  sonde.FNumeroDebug = ANumero;
  const std::vector<uint32_t> trouves = FIndexNumero->GetNumeros(&sonde, 0);
  return trouves.empty() ? 0 : LigneDuNumero(trouves[0]);
}

int32_t TTableAffDebug::ComparerColonne(const TypeAffDebug& ALigne1, const TypeAffDebug& ALigne2,
                                        int32_t ACol) const {
  if (ACol < 0) return 0;
  const size_t c = static_cast<size_t>(ACol);
  // A named local, because a and b are references and may be bound to it when a row has fewer
  // values than there are columns.
  const String vide;
  const String& a = c < ALigne1.ValeurChamps.size() ? ALigne1.ValeurChamps[c] : vide;
  const String& b = c < ALigne2.ValeurChamps.size() ? ALigne2.ValeurChamps[c] : vide;
  int32_t ordre = 0;
  // Date columns are settled before the kind is looked at. An emptied null date counts as 0 here.
  if (c < FGenresDates.size() && FGenresDates[c] != gddAucun) {
    ComparerReels(DateDebug(a), DateDebug(b), ordre);
    return ordre;
  }
  const String genre = c < FGenresColonnes.size() ? FGenresColonnes[c] : String();
  if (genre == u"tkInteger") {
    ComparerEntiers(static_cast<int32_t>(EntierDebug(a)), static_cast<int32_t>(EntierDebug(b)), ordre);
  } else if (genre == u"tkInt64") {
    ComparerEntiers64(EntierDebug(a), EntierDebug(b), ordre);
  } else if (genre == u"tkFloat") {
    // Both start at 0 because an empty text leaves them untouched; the results of the two reads
    // are ignored, so such a cell sorts as 0.
    double x = 0, y = 0;
    LireNombreDebug(a, x);
    LireNombreDebug(b, y);
    ComparerDoubles(x, y, ordre);
  } else {
    ComparerChaines(a, b, ordre);
  }
  return ordre;
}

int32_t TTableAffDebug::ComparerLignes(const TypeAffDebug& ALigne1, const TypeAffDebug& ALigne2) {
  if (FColonneTri >= 0) {
    const int32_t r = ComparerColonne(ALigne1, ALigne2, FColonneTri);
    // Only the column's difference takes the direction: 5 against 9 gives -1, which a direction of
    // -1 turns into 1. Ties fall through to the number, which stays ascending.
    if (r != 0) return r * GetSensTri(1);
  }
  // Compared rather than subtracted, since an unsigned difference would wrap: 1 - 2 is 4294967295.
  return ALigne1.FNumeroDebug < ALigne2.FNumeroDebug ? -1 : (ALigne1.FNumeroDebug > ALigne2.FNumeroDebug ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Options

TTableAffOptions::TTableAffOptions() {
  FIndexVisibles = CreerIndex(false, {u"FChampTri"}, u"FVisible");
  FIndexFils = CreerIndex(false, {u"FNumeroPere"});
  // Rows are ordered by FIdxWrapper first, then by their colId text compared ordinally. compare
  // may return any magnitude, so it is reduced to -1, 0 or 1.
  FTri = CreerChampTriAvecParente(u"FChampTri", u"FNumeroPere", [](const TypeOption& a, const TypeOption& b) {
    if (a.FIdxWrapper != b.FIdxWrapper) return a.FIdxWrapper < b.FIdxWrapper ? -1 : 1;
    const int r = a.FInfos[colId].compare(b.FInfos[colId]);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  });
  // The lambda keeps a raw pointer to this table, so the calculation must not run once the table
  // is gone.
  FCalculVisible =
      CreerCalculChampBoolAvecParente(u"FVisible", u"FNumeroPere", [this](uint32_t n) { return CalculerVisible(n); });
}

uint32_t TTableAffOptions::AjouterLigneOption(TypeOption ALigne, uint32_t APere) {
  // Both parent fields are overwritten, whatever the row carried. EstGroupe reads them together: 0
  // in both makes the row a group, unless FRootCumul marks it as the top row.
  ALigne.FPereBackup = APere;
  ALigne.FNumeroPere = APere;
  return AjouterLigne(ALigne);
}

TypeOption TTableAffOptions::GetContenu(uint32_t ANumero) const {
  TypeOption ligne;
  LireLigneOuErreur(ANumero, ligne);
  return ligne;
}

bool TTableAffOptions::CalculerVisible(uint32_t ANumero) {
  const TypeOption* ligne = nullptr;
  if (!TryGetArticle(ANumero, ligne) || ligne->FRootCumul) return false;
  // A group keeps the FVisible it was stored with, so one added with False stays hidden through
  // every recomputation.
  if (ligne->FPereBackup == 0 && ligne->FNumeroPere == 0) return ligne->FVisible;
  const TypeOption* pere = nullptr;
  // An option shows only while its parent exists and is open. The parent's own FVisible is not
  // consulted.
  return TryGetArticle(ligne->FNumeroPere, pere) && pere->FEstDeploye;
}

// AjouterLigneOption does not call this, so code that adds rows has to call it afterwards for
// visibility and order to follow.
void TTableAffOptions::MajAffichage() {
  FCalculVisible->MettreAJour();
  FTri->MettreAJour();
}

int32_t TTableAffOptions::NombreOptions() {
  // The default probe has no parent, so it matches the top row and the groups. With 1 top row, 2
  // groups and 10 options, 13 - 3 gives 10.
  TypeOption sansPere;
  return GetNombre() - static_cast<int32_t>(FIndexFils->GetNumeros(&sansPere, 0).size());
}

bool TTableAffOptions::GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) {
  // Reset before the tests, so a refused row leaves the caller with default values and not those
  // of an earlier call.
  AInfos = TypeInfoCumul{};
  const TypeOption* ligne = nullptr;
  if (!TryGetArticle(ANumero, ligne) || !EstGroupe(*ligne)) return false;
  AInfos = TypeInfoCumul::CreateLigneSeule(ligne->FEstDeploye, dcLigne);
  AInfos.OptionsCumul = {ocDeployable, ocSelectionnable};
  return true;
}

bool TTableAffOptions::DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                                       std::vector<uint32_t>& ALignesASelectionner) {
  // The outputs are cleared before any return; opening or closing a group never imposes a
  // selection here.
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  TypeOption ligne;
  // A group already in the requested state returns False too, which avoids a needless write and
  // recomputation.
  if (!LireLigne(ANumero, ligne) || !EstGroupe(ligne) || ligne.FEstDeploye == ADeployer) return false;
  ligne.FEstDeploye = ADeployer;
  ModifierLigne(ANumero, ligne);
  // Must follow the write: the visibility of the group's options is computed from the stored
  // FEstDeploye.
  MajAffichage();
  return true;
}

bool TTableAffOptions::ToutDeployer(bool ADeployer, bool& ASelectionImposee,
                                    std::vector<uint32_t>& ALignesASelectionner) {
  ASelectionImposee = false;
  ALignesASelectionner.clear();
  // The groups to change are listed first, so the table is not modified while its numbers are
  // being walked.
  std::vector<uint32_t> aChanger;
  for (uint32_t n : GetNumeros()) {
    const TypeOption* ligne = nullptr;
    if (TryGetArticle(n, ligne) && EstGroupe(*ligne) && ligne->FEstDeploye != ADeployer) aChanger.push_back(n);
  }
  for (uint32_t n : aChanger) {
    TypeOption ligne;
    LireLigne(n, ligne);
    ligne.FEstDeploye = ADeployer;
    ModifierLigne(n, ligne);
  }
  // One recomputation serves the whole batch, and none is made when every group already had the
  // requested state.
  if (!aChanger.empty()) MajAffichage();
  return !aChanger.empty();
}

bool TTableAffOptions::EstToutDeploye() {
  for (uint32_t n : GetNumeros()) {
    const TypeOption* ligne = nullptr;
    if (TryGetArticle(n, ligne) && EstGroupe(*ligne) && !ligne->FEstDeploye) return false;
  }
  // Also reached when the table has no group at all.
  return true;
}

// ---------------------------------------------------------------------------
// Servers that answered

const TTypeInfo* NvTypeInfo(TypeAffichageServeurUDP*) {
  using T = TypeAffichageServeurUDP;
  // offsetof is only guaranteed for standard-layout types, so a field that breaks this stops the
  // build here.
  static_assert(std::is_standard_layout_v<T>);
  // Adresse is described below as an array of 128 bytes, which must cover the storage exactly.
  static_assert(sizeof(TypeAdresseWinsock) == 128);
  // Built once, on the first call. The unnamed pointer parameter only selects the overload. A
  // field added to the struct has to be added to this list by hand.
  static const TTypeInfo* info = nv_typeinfo::MakeRecord(
      "TypeAffichageServeurUDP", sizeof(T),
      {TRecordField{u"Adresse", &TypeInfoRef<std::array<uint8_t, 128>>, static_cast<int32_t>(offsetof(T, Adresse))},
       TRecordField{u"PortTCP", &TypeInfoRef<uint16_t>, static_cast<int32_t>(offsetof(T, PortTCP))},
       TRecordField{u"AdresseLocale", &TypeInfoRef<bool>, static_cast<int32_t>(offsetof(T, AdresseLocale))},
       TRecordField{u"Hote", &TypeInfoRef<String>, static_cast<int32_t>(offsetof(T, Hote))},
       TRecordField{u"GenreProduit", &TypeInfoRef<TypeProduitNorvane>, static_cast<int32_t>(offsetof(T, GenreProduit))},
       TRecordField{u"NomBase", &TypeInfoRef<String>, static_cast<int32_t>(offsetof(T, NomBase))},
       TRecordField{u"Version", &TypeInfoRef<TypeVersion>, static_cast<int32_t>(offsetof(T, Version))},
       TRecordField{u"StrVersion", &TypeInfoRef<String>, static_cast<int32_t>(offsetof(T, StrVersion))},
       TRecordField{u"VersionCompatible", &TypeInfoRef<TypeCompatibiliteApplications>,
                    static_cast<int32_t>(offsetof(T, VersionCompatible))},
       TRecordField{u"TickcountMax", &TypeInfoRef<int64_t>, static_cast<int32_t>(offsetof(T, TickcountMax))}},
      {});
  return info;
}

namespace {

template <class V>
int32_t ComparerValeursUDP(const V& a, const V& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int32_t ComparerOctetsUDP(const void* a, const void* b, size_t n) {
  const int r = std::memcmp(a, b, n);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// The key of a listed server. The port is part of it, so one machine answering from two ports gets
// two rows, while a changed base name alone does not make a new one.
int32_t ComparerParAdresseUDP(const TypeAffichageServeurUDP& a, const TypeAffichageServeurUDP& b) {
  return ComparerAdressesServeurUDP(a.Adresse, b.Adresse);
}

// Local senders first, then by address, then by base name (ordinal).
int32_t ComparerPourAffichageUDP(const TypeAffichageServeurUDP& a, const TypeAffichageServeurUDP& b) {
  if (a.AdresseLocale != b.AdresseLocale) return a.AdresseLocale ? -1 : 1;
  if (const int32_t r = ComparerAdressesServeurUDP(a.Adresse, b.Adresse)) return r;
  const int r = a.NomBase.compare(b.NomBase);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

int32_t ComparerAdressesServeurUDP(const TypeAdresseWinsock& AAdresse1, const TypeAdresseWinsock& AAdresse2) {
  if (const int32_t r = ComparerValeursUDP(AAdresse1.ss_family, AAdresse2.ss_family)) return r;
  if (AAdresse1.ss_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(AAdresse1);
    const auto& b = reinterpret_cast<const sockaddr_in&>(AAdresse2);
    if (const int32_t r = ComparerOctetsUDP(&a.sin_addr, &b.sin_addr, sizeof a.sin_addr)) return r;
    // Ports are stored in network order. Without ntohs a little-endian machine would read port 256
    // as 1 and port 1 as 256, and sort them the wrong way round.
    return ComparerValeursUDP(ntohs(a.sin_port), ntohs(b.sin_port));
  }
  if (AAdresse1.ss_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(AAdresse1);
    const auto& b = reinterpret_cast<const sockaddr_in6&>(AAdresse2);
    // The scope and flow fields are not compared, so the same address and port seen through two
    // interfaces count as equal.
    if (const int32_t r = ComparerOctetsUDP(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr)) return r;
    return ComparerValeursUDP(ntohs(a.sin6_port), ntohs(b.sin6_port));
  }
  // No datagram comes from another family: the bytes decide.
  return ComparerOctetsUDP(&AAdresse1, &AAdresse2, sizeof AAdresse1);
}

String TexteOrigineServeurUDP(const TypeAffichageServeurUDP& ALigne) {
  return LoadResString(ALigne.AdresseLocale ? SServeurUDPLocalNonVerifie : SServeurUDPNonVerifie);
}

// Deadlines are stored as values of this clock and later compared with it, so a supplied clock
// must keep the same origin for the life of the table.
TXiServeurSignaleUDP::TXiServeurSignaleUDP(std::function<int64_t()> AHorloge)
    : FHorloge(AHorloge ? std::move(AHorloge) : [] { return static_cast<int64_t>(GetTickCount64()); }) {
  FIndexAdresse = CreerIndex(&ComparerParAdresseUDP, true);
  FIndexAffichage = CreerIndex(&ComparerPourAffichageUDP, false);
}

uint32_t TXiServeurSignaleUDP::SignalerReponse(TypeAffichageServeurUDP ALigne) {
  // Any deadline the caller put in the row is replaced. An answer received at tick 10000 gets
  // 17000, and each new answer from that address pushes it further.
  ALigne.TickcountMax = FHorloge() + cDelaiExpirationServeurUDPMs;
  const uint32_t existant = FIndexAdresse->Chercher(ALigne, 0);
  if (existant != 0) {
    Modifier(existant, ALigne);
    return existant;
  }
  return Ajouter(ALigne);
}

int32_t TXiServeurSignaleUDP::SupprimerExpires() {
  const int64_t maintenant = FHorloge();
  // Collected first: deleting while the articles are enumerated would skip some.
  std::vector<uint32_t> expires;
  // The comparison is strict: a row with deadline 17000 is still kept at tick 17000 and goes at
  // 17001.
  for (uint32_t n : GetNumeros())
    if (const TypeAffichageServeurUDP* ligne = ArticleSiExiste(n); ligne && ligne->TickcountMax < maintenant)
      expires.push_back(n);
  if (!expires.empty()) SupprimerNumeros(expires);
  return static_cast<int32_t>(expires.size());
}

uint32_t TXiServeurSignaleUDP::NumeroDAdresse(const TypeAdresseWinsock& AAdresse) {
  // The address index reads nothing but Adresse, so the other fields can stay at their defaults.
  TypeAffichageServeurUDP cle;
  cle.Adresse = AAdresse;
  return FIndexAdresse->Chercher(cle, 0);
}

// ---------------------------------------------------------------------------
// E-mail profiles

TAffichageProfilMessagerie::TAffichageProfilMessagerie() {
  // The path goes through the nested Profil record and is plain text, so the compiler does not
  // catch a renamed field.
  const std::vector<String> champs{u"Profil.Nom"};
  FIndexNom = NewObject<TIndexComparaison_>(this, TComparateurChamps::CreerDepuisChamps(champs, GetInfosChamps()),
                                            ProcModeIndex(true));
}

TypeAffProfilMessagerie TAffichageProfilMessagerie::GetContenu(uint32_t ANumero) const { return GetArticle(ANumero); }

TypeAffProfilMessagerie TAffichageProfilMessagerie::Ligne(int32_t ARow) {
  // Index ranks start at 1 and list rows at 0, so row 0 reads rank 1. ARow is not checked here and
  // should stay below NombreLignes().
  return GetContenu(FIndexNom->NumeroDeRang(ARow + 1));
}

String TAffichageProfilMessagerie::TexteColonne(const TypeAffProfilMessagerie& ALigne, int32_t ACol) {
  switch (ACol) {
    case cColonneProfilNom: return ALigne.Profil.Nom;
    case cColonneProfilServeur:
      // The server name is tested first, so a profile without a server shows an empty cell instead
      // of whatever Adresse() builds from an empty name.
      return ALigne.Profil.ConfigSmtp.NomServeur.empty() ? String() : ALigne.Profil.ConfigSmtp.Adresse();
    case cColonneProfilAuthentification:
      return LoadResString(ALigne.Profil.ConfigSmtp.AvecAuthentification ? SProfilAvecAuthentification
                                                                          : SProfilSansAuthentification);
    default: return String();
  }
}
