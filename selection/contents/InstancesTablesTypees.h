// The small typed tables of four screens: the viewer of an article table,
// the options editor, the search of servers that answer on the network
// (UDP) and the e-mail sending profiles. Each keeps its rows in a generic
// in-memory table over a row record of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "application/settings/OptionsDynamiques.h"
#include "application/tcp/EvenementsClientServeur.h"
#include "communication/network/UtilitairesWinsock.h"
#include "database/indexes/Xi.h"
#include "grid/tables/XiTableAffListe.h"
#include "internet/mail/ParametresInternet.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

// ---------------------------------------------------------------------------
// The article-table viewer: one row per inspected article, its field values as texts.

struct TypeAffDebug {
  NV_FIELDS(TypeAffDebug,
    (FValeurTri, int32_t),
    (FNumeroDebug, uint32_t),
    (ValeurChamps, std::vector<String>))
};

// How a column of the viewer holds dates: 0 none, 1 date, 2 time, 3 date and time.
enum TypeGenreDateDebug : uint8_t { gddAucun, gddDate, gddHeure, gddDateHeure };

class TTableAffDebug : public TXiTableAffListe<TypeAffDebug> {
  NV_CLASSE(TTableAffDebug, TXiTableAffListe<TypeAffDebug>);

 public:
  // Column 0 "_Numero" (the article number), then one column per field of
  // the inspected table (records' own fields, not the records); one row per
  // live article; the inspected table is read here only. A date-and-time
  // field holding the null date shows empty.
  explicit TTableAffDebug(TCustomXi& AInspectee);

  const std::vector<String>& NomsColonnes() const { return FNomsColonnes; }
  // "%s est de type %s" (name, kind), and the kind's name ("tkInteger"...).
  const std::vector<String>& HintsColonnes() const { return FHintsColonnes; }
  const std::vector<String>& GenresColonnes() const { return FGenresColonnes; }
  const std::vector<TypeGenreDateDebug>& GenresDates() const { return FGenresDates; }
  // The column of that name, -1 for none.
  int32_t ColonneDuNom(const String& ANom) const;
  TIndexComparaison_* IndexNumero() const { return FIndexNumero; }
  // The row of an article number in the display order (0: none).
  int32_t LigneDuNumeroDebug(uint32_t ANumero) const;
  // The viewer's sort column (-1: none); the direction is sort key 1's.
  void SetColonneTri(int32_t ACol) { FColonneTri = ACol; }
  int32_t ColonneTri() const { return FColonneTri; }
  // By the sort column in its direction when the two differ there, otherwise
  // by the article number ascending. Numbers and dates compare as values,
  // other texts by the user's collation, ignoring case.
  int32_t ComparerLignes(const TypeAffDebug& ALigne1, const TypeAffDebug& ALigne2) override;

 private:
  int32_t ComparerColonne(const TypeAffDebug& ALigne1, const TypeAffDebug& ALigne2, int32_t ACol) const;

  std::vector<String> FNomsColonnes;
  std::vector<String> FHintsColonnes;
  std::vector<String> FGenresColonnes;
  std::vector<TypeGenreDateDebug> FGenresDates;
  std::unordered_map<String, int32_t> FColonnesParNom;
  TIndexComparaison_* FIndexNumero = nullptr;
  int32_t FColonneTri = -1;
};

// ---------------------------------------------------------------------------
// The options editor: a top row never shown, one group row per options set,
// one row per option under its group.

NV_ENUM(TypeColonneListe, colId, colProp, colDesc, colType, colVal, colDefault);

struct TypeOption {
  NV_FIELDS(TypeOption,
    (FChampTri, int32_t),
    (FVisible, bool),
    (FRootCumul, bool),
    (FPereBackup, uint32_t),
    (FNumeroPere, uint32_t),
    (FEstDeploye, bool),
    (FInfos, TEnumArray<TypeColonneListe, String>),
    (FIdxWrapper, int32_t),
    (FWrapper, TOptionsWrapper*),
    (FDefault, bool))
};

class TTableAffOptions : public TXiTableAffListe<TypeOption> {
  NV_CLASSE(TTableAffOptions, TXiTableAffListe<TypeOption>);

 public:
  TTableAffOptions();

  // Adds a row under `APere` (0: none), remembered as given.
  uint32_t AjouterLigneOption(TypeOption ALigne, uint32_t APere);
  // A copy of the row; raises EExceptionArticleInexistant for a missing number.
  TypeOption GetContenu(uint32_t ANumero) const;
  // A copy of the row, or the empty row and False.
  bool Lire(uint32_t ANumero, TypeOption& ALigne) const { return LireLigne(ANumero, ALigne); }
  // Recomputes every row's visibility, then the order.
  void MajAffichage();
  // The shown rows in order (the display index).
  TIndexComparaison_* IndexVisibles() const { return FIndexVisibles; }
  TIndexComparaison_* IndexFils() const { return FIndexFils; }
  // Articles that are options: every article but the top row and the groups.
  int32_t NombreOptions();

  bool GetInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfos) override;
  bool DeployerArticle(uint32_t ANumero, bool ADeployer, bool& ASelectionImposee,
                       std::vector<uint32_t>& ALignesASelectionner) override;
  bool ToutDeployer(bool ADeployer, bool& ASelectionImposee, std::vector<uint32_t>& ALignesASelectionner) override;
  bool EstToutDeploye() override;

 private:
  static bool EstGroupe(const TypeOption& ALigne) {
    return !ALigne.FRootCumul && ALigne.FPereBackup == 0 && ALigne.FNumeroPere == 0;
  }
  bool CalculerVisible(uint32_t ANumero);

  TIndexComparaison_* FIndexVisibles = nullptr;
  TIndexComparaison_* FIndexFils = nullptr;
  RefPtr<IChampTri> FTri;
  RefPtr<IMajChampBool> FCalculVisible;
};

// ---------------------------------------------------------------------------
// The servers that answered a search on the network.
//
// An answer is an unauthenticated datagram: anyone on the network can claim
// any product, base or version, and the sender address is not proved. The
// rows say so (`TexteOrigineServeurUDP`), a "local" sender only orders the
// list, and the connection that follows a choice checks its peer itself.

// How long a server stays listed after its latest answer.
inline constexpr int64_t cDelaiExpirationServeurUDPMs = 7000;

NV_RESOURCESTRING(SServeurUDPNonVerifie, u"Réponse réseau non vérifiée");
NV_RESOURCESTRING(SServeurUDPLocalNonVerifie, u"Réponse réseau non vérifiée (adresse de cette machine)");

struct TypeAffichageServeurUDP {
  TypeAdresseWinsock Adresse{};
  uint16_t PortTCP = 0;
  bool AdresseLocale = false;
  String Hote;
  TypeProduitNorvane GenreProduit{};
  String NomBase;
  TypeVersion Version;
  String StrVersion;
  TypeCompatibiliteApplications VersionCompatible{};
  int64_t TickcountMax = 0;
};
// The address is described as its 128 bytes.
const TTypeInfo* NvTypeInfo(TypeAffichageServeurUDP*);

// Orders two socket addresses by family, address and port only (the padding
// and the other bytes of the storage do not count).
int32_t ComparerAdressesServeurUDP(const TypeAdresseWinsock& AAdresse1, const TypeAdresseWinsock& AAdresse2);
// What the list says of a row's origin.
String TexteOrigineServeurUDP(const TypeAffichageServeurUDP& ALigne);

class TXiServeurSignaleUDP : public TXi<TypeAffichageServeurUDP> {
  NV_CLASSE(TXiServeurSignaleUDP, TXi<TypeAffichageServeurUDP>);

 public:
  // `AHorloge`: the tick count in milliseconds (the system's when none).
  explicit TXiServeurSignaleUDP(std::function<int64_t()> AHorloge = nullptr);

  // Lists an answer: the row of an address already listed is replaced (same
  // number), another added; expires 7000 ms after now. The row's number.
  uint32_t SignalerReponse(TypeAffichageServeurUDP ALigne);
  // Deletes the rows expired now; how many.
  int32_t SupprimerExpires();
  // The row of an address; 0 when none.
  uint32_t NumeroDAdresse(const TypeAdresseWinsock& AAdresse);
  // The rows in display order: local senders first, then by address, then by base name.
  std::vector<uint32_t> NumerosAffichage() { return FIndexAffichage->GetNumeros(); }
  TIndexComparaison<TypeAffichageServeurUDP>* IndexAdresse() const { return FIndexAdresse; }
  TIndexComparaison<TypeAffichageServeurUDP>* IndexAffichage() const { return FIndexAffichage; }

 private:
  std::function<int64_t()> FHorloge;
  TIndexComparaison<TypeAffichageServeurUDP>* FIndexAdresse = nullptr;
  TIndexComparaison<TypeAffichageServeurUDP>* FIndexAffichage = nullptr;
};

// ---------------------------------------------------------------------------
// The e-mail sending profiles, listed by name.

NV_ENUM(TypeStatutModificationProfil, SMP_NonModifie, SMP_Cree, SMP_Modifie);

struct TypeAffProfilMessagerie {
  NV_FIELDS(TypeAffProfilMessagerie,
    (Profil, TypeProfilMessagerie),
    (Statut, TypeStatutModificationProfil))
};

// Columns of the profiles list; no column shows the account's login,
// password or tokens.
inline constexpr int32_t cColonneProfilNom = 0;
inline constexpr int32_t cColonneProfilServeur = 1;
inline constexpr int32_t cColonneProfilAuthentification = 2;

NV_RESOURCESTRING(SProfilAvecAuthentification, u"Oui");
NV_RESOURCESTRING(SProfilSansAuthentification, u"Non");

class TAffichageProfilMessagerie : public TXi<TypeAffProfilMessagerie> {
  NV_CLASSE(TAffichageProfilMessagerie, TXi<TypeAffProfilMessagerie>);

 public:
  TAffichageProfilMessagerie();

  // Raises EExceptionArticleInexistant for a missing number.
  TypeAffProfilMessagerie GetContenu(uint32_t ANumero) const;
  int32_t NombreLignes() { return FIndexNom->GetNombre(); }
  // Row n (from 0) of the list: element n of the name index.
  TypeAffProfilMessagerie Ligne(int32_t ARow);
  static String TexteColonne(const TypeAffProfilMessagerie& ALigne, int32_t ACol);
  TIndexComparaison_* IndexNom() const { return FIndexNom; }

 private:
  TIndexComparaison_* FIndexNom = nullptr;
};
