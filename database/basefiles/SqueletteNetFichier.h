// The skeleton of a base file: its header values and, in file order, its
// elements (the "PARAM" section, each "DATA" block, the run of "CMD" blocks)
// with their position and size, so that a file can be copied whole or in part
// without decoding what its blocks hold (NetDatabaseFormatter.h builds
// skeletons and writes files from them).
//
// A raw-data splitter (`IDecoupeurDonneesBrutes`), when one is given, cuts
// each element's bytes into pieces with fingerprints and ident ranges, so that
// pieces can be compared between two copies; this program supplies none.
//
// Also the two headers of a base file: `TypeEnteteNetFichier` (signature,
// version, sub-version) and the 48-byte `TypeEnteteNetBase` read and written
// as they lie in the file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "application/information/I_InformationApplication.h"
#include "application/information/Type_PaysDistribution.h"
#include "application/information/Type_ProduitNorvane.h"
#include "application/information/Version.h"
#include "communication/security/Type_ChiffrementBase.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TStream;
struct IFormatter;

NV_RESOURCESTRING(SElementSqueletteHorsFichier, u"Elément %s hors du fichier");

// The 4-byte file header.
struct TypeEnteteNetFichier {
  uint16_t Signature = 0;
  uint8_t VersionFichier = 0;
  uint8_t SousVersionFichier = 0;
};

// The 48-byte base header, as the file holds it: the number of "DATA" blocks,
// the base's header indicators, the base's identifier as a short string of
// capacity 38 (a length byte, then single-byte characters), one byte of padding.
struct TypeEnteteNetBase {
  int32_t NombreNetDonnees = 0;
  uint32_t Flags = 0;
  uint8_t IdentifiantBase[39] = {};
  uint8_t Remplissage = 0;
};
static_assert(sizeof(TypeEnteteNetBase) == 48);
inline constexpr int32_t kLongueurMaxIdentifiantBase = 38;

NV_ENUM(TypeGenreElementSquelette, GES_EnteteNetFichier, GES_EnteteNetBase, GES_ParametresBase, GES_NetDonnee,
        GES_Commandes);
NV_SET(TypeGenresElementSquelette, TypeGenreElementSquelette);
static_assert(sizeof(TypeGenresElementSquelette) == 1);

NV_ENUM(TypeModeDecoupage, MD_Statique, MD_FonctionInfosClient);

// One piece of an element.
struct TypeInfosDonneesBrute {
  int32_t Ordre = 0;
  int64_t Debut = 0;
  int64_t Taille = 0;
  uint32_t IdentDebut = 0;
  uint32_t IdentFin = 0;
  std::vector<uint8_t> Empreinte;
};

struct TypeEmpreinte {
  std::vector<uint8_t> Hash;
  uint32_t IdentDebut = 0;
  uint32_t IdentFin = 0;
};

// Cuts the bytes of elements into pieces (supplied from outside).
struct IDecoupeurDonneesBrutes : IInterface {
  NV_IID("{E2676735-3FAF-423F-BFE7-AEB24E2B18D6}", IInterface);
  virtual TypeModeDecoupage ModeDecoupage(TypeGenreElementSquelette AGenre, const String& ANom) = 0;
  virtual int32_t TailleEmpreinte() = 0;
  virtual std::vector<TypeInfosDonneesBrute> Decouper(TypeGenreElementSquelette AGenre, const String& ANom,
                                                      int64_t ADebut, const std::vector<uint8_t>& AOctets) = 0;
  // Completes the pieces of an element cut in mode MD_FonctionInfosClient.
  virtual void Completer(TypeGenreElementSquelette AGenre, const String& ANom,
                         std::vector<TypeInfosDonneesBrute>& AInfos) = 0;
};

class TElementSquelette {
 public:
  // With a splitter, the element's bytes are read from `AFlux` (its position
  // restored) and cut into pieces; "Elément %s hors du fichier" when the
  // element does not lie within the stream.
  TElementSquelette(String ANom, TypeGenreElementSquelette AGenre, int64_t ADebut, int64_t ATaille, TStream* AFlux,
                    RefPtr<IDecoupeurDonneesBrutes> ADecoupeur);

  const String& Nom() const { return FNom; }
  TypeGenreElementSquelette Genre() const { return FGenre; }
  int64_t Debut() const { return FDebut; }
  int64_t Taille() const { return FTaille; }
  void AjouterTaille(int64_t ATaille) { FTaille += ATaille; }
  const std::vector<TypeInfosDonneesBrute>& InfosDonneesBrute() const { return FInfosDonneesBrute; }
  TypeModeDecoupage ModeDecoupage() const { return FModeDecoupage; }

 private:
  int64_t FDebut;
  int64_t FTaille;
  String FNom;
  TypeGenreElementSquelette FGenre;
  std::vector<TypeInfosDonneesBrute> FInfosDonneesBrute;
  TypeModeDecoupage FModeDecoupage = MD_Statique;
  RefPtr<IDecoupeurDonneesBrutes> FDecoupeurDonneesBrutes;
};

class TSqueletteNetFichier {
 public:
  TSqueletteNetFichier() = default;
  TSqueletteNetFichier(const TSqueletteNetFichier&) = delete;
  TSqueletteNetFichier& operator=(const TSqueletteNetFichier&) = delete;

  // All the elements for an empty set, else those of the kinds given.
  int32_t GetNombreElements(TypeGenresElementSquelette AGenres) const;
  void AjouterElement(std::unique_ptr<TElementSquelette> AElement) { FElementsSquelette.push_back(std::move(AElement)); }
  TElementSquelette* GetElement(int32_t AIndex) const { return FElementsSquelette.at(static_cast<size_t>(AIndex)).get(); }

  TypeEnteteNetFichier FEnteteNetFichier;
  bool FGestionEnteteNetBase = false;
  TypeProduitNorvane FProduitEcrivain = PNV_NONASSIGNE;
  TypeGenreApplicationNorvane FTypeLogicielEcrivain = GANV_Indefini;
  TypePaysDistribution FPaysDistribution = FRANCE;
  TypeVersion FVersionBase;
  TypeEnteteNetBase FEnteteNetBase;
  RefPtr<IGestionSecretChiffrementSymetrique> FGestionSecretChiffrement;
  int32_t FTailleEmpreinte = 0;

 private:
  std::vector<std::unique_ptr<TElementSquelette>> FElementsSquelette;
};

// Fills a skeleton while the reader of the file walks it.
class TConstructeurSquelette {
 public:
  TConstructeurSquelette(TSqueletteNetFichier* ASquelette, RefPtr<IDecoupeurDonneesBrutes> ADecoupeur);
  TConstructeurSquelette(const TConstructeurSquelette&) = delete;
  TConstructeurSquelette& operator=(const TConstructeurSquelette&) = delete;

  void GererEnteteFichier(const TypeEnteteNetFichier& AEnteteFichier, bool AGestionEnteteNetBase,
                          const TypeEnteteNetBase& AEnteteNetBase,
                          RefPtr<IGestionSecretChiffrementSymetrique> AGestionSecretChiffrement,
                          TypeProduitNorvane AProduitEcrivain, TypeGenreApplicationNorvane ATypeLogicielEcrivain,
                          TypePaysDistribution APaysDistribution, const TypeVersion& AVersionBase);
  // The element "PARAMETRES" from the tag at `ADebut`; the content is skipped.
  void GererParametresBase(IFormatter* AFormateur, int64_t ADebut, int64_t ATailleEntete, int64_t ATaille);
  // One element per "DATA" block, from its tag; the content is skipped.
  void GererNetDonnee(IFormatter* AFormateur, const String& ANomDonnee, int64_t APositionEntete,
                      int64_t ATailleEntete, int64_t ATailleNetDonnee);
  // Every "CMD" block joins one element "COMMANDES"; the content is skipped.
  void GererCommande(IFormatter* AFormateur, int64_t APositionEntete, int64_t ATailleEntete, int64_t ATailleCommande);

  // Where the tag of the section being read starts.
  void SetPositionSignature(int64_t APosition) { FPositionSignature = APosition; }
  int64_t PositionSignature() const { return FPositionSignature; }

 private:
  TSqueletteNetFichier* FSquelette;
  RefPtr<IDecoupeurDonneesBrutes> FDecoupeurDonneesBrutes;
  int64_t FPositionSignature = 0;
  TElementSquelette* FElementCommandes = nullptr;
};
