/*
 * Holds what the parameter sets of all protocols share, and the registry through which a host
 * plugs in the factories of each protocol. A set is made by a factory found in the registry,
 * receives its extensions through AjouterDecoration, and is then written to or read from XML,
 * where each extension adds its own part. The binary form is much narrower than the XML one.
 * Extensions must be attached before the XML is read, since only those already listed are asked to
 * read it.
 */
#include "userbase/delegation/ParametresDelegationAuthentification.h"

#include <array>
#include <cstring>

#include "communication/security/Hachage.h"
#include "serialisation/documents/XMLUtils.h"

namespace {

// Splits at each blank; empty pieces (two blanks in a row, a blank at either
// end) are dropped.
std::vector<String> MorceauxSeparesParBlancs(StringView ATexte) {
  std::vector<String> morceaux;
  size_t debut = 0;
  // The bound is inclusive so that a blank at the very end yields one last empty piece, which is
  // dropped like the others. With "a", two blanks and "b" (length 4), the pieces start at 0, 2 and
  // 3; the one at 2 is empty, and the start then moves to 5 and ends the loop.
  while (debut <= ATexte.size()) {
    size_t fin = ATexte.find(u' ', debut);
    if (fin == StringView::npos) fin = ATexte.size();
    if (fin > debut) morceaux.emplace_back(ATexte.substr(debut, fin - debut));
    debut = fin + 1;
  }
  return morceaux;
}

}  // namespace

// The accessor may be null. The set then works, but neither writes nor reads its spaces in XML.
TParametresDelegationAuthentification::TParametresDelegationAuthentification(
    RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur)
    : TAvecInterfaces(true), FAccesseur(std::move(AAccesseur)) {}

RefPtr<IMetaInfoClasse> TParametresDelegationAuthentification::MetaInfoDeLaClasse() {
  return GetMetaInfo<TParametresDelegationAuthentification>();
}

String TParametresDelegationAuthentification::NomProtocole(TypeDelegationAuthentification AProtocole) {
  // These names are what the XML stores and what the reader looks up again, so renaming a value of
  // the enumeration makes existing files unreadable for that protocol.
  return TypeInfo<TypeDelegationAuthentification>()->NomValeur(static_cast<int32_t>(AProtocole));
}

// Only these four fields travel in binary form. The active flag, the spaces, the modes and the
// extensions do not, so a set read back this way lacks them.
void TParametresDelegationAuthentification::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->GetMethodesParametrees()->Ecrire(FProtocole);
  AFormateur->EcrireGUID(FId);
  AFormateur->EcrireString(FNom);
  AFormateur->EcrireGUID(FIdSourceIdentifiant);
}

void TParametresDelegationAuthentification::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation) {
  AFormateur->GetMethodesParametrees()->Lire(FProtocole);
  AFormateur->LireGUID(FId);
  AFormateur->LireString(FNom);
  AFormateur->LireGUID(FIdSourceIdentifiant);
}

void TParametresDelegationAuthentification::AjouterDecoration(const GUID& AGuid,
                                                               const RefPtr<IInterface>& ADecoration) {
  RefPtr<IAvecConteneur> objet = QueryRef<IAvecConteneur>(ADecoration);
  // An object that cannot be attached to a container is ignored altogether, and its GUID is not
  // listed.
  if (!objet) return;
  // Asked before attaching: once attached, its queries go to this set.
  RefPtr<IDecorationParametresDelegationAuthentification> decoration =
      QueryRef<IDecorationParametresDelegationAuthentification>(ADecoration);
  // A GUID already taken keeps its extension; the GUID is listed again all the same.
  if (AjouterExtension(AGuid, objet) && decoration) FDecorations.push_back({AGuid, decoration.get()});
  // Listed even when the extension takes no part in the XML. DecorationSous then finds nothing for
  // the GUID and the XML loops pass over it.
  FGuidsDecorations.push_back(AGuid);
}

// The pointer returned carries no reference of its own. It is valid only while the extension stays
// attached to this set.
IDecorationParametresDelegationAuthentification* TParametresDelegationAuthentification::DecorationSous(
    const GUID& AGuid) const {
  for (const auto& [guid, decoration] : FDecorations)
    if (guid == AGuid) return decoration;
  return nullptr;
}

void TParametresDelegationAuthentification::SerialiserDansXml(TDomNoeud ANoeud, bool AComplet) {
  TXMLUtils::AffecterAttribut(ANoeud, u"Protocole", NomProtocole(FProtocole));
  TXMLUtils::AffecterAttribut(ANoeud, u"Id", GUIDToString(FId));
  TXMLUtils::AffecterAttribut(ANoeud, u"Nom", FNom);
  // The short form leaves out the source's identifier here and the extensions at the end.
  if (AComplet) TXMLUtils::AjouterNoeudTexte(ANoeud, u"IdSourceIdentifiant", GUIDToString(FIdSourceIdentifiant));
  // Written only when true; the reader takes a missing attribute as false.
  if (FActif) TXMLUtils::AffecterAttribut(ANoeud, u"Actif", u"true");
  if (FAccesseur) {
    String espaces;
    // Walks the whole range of a byte, as the set cannot be enumerated directly. The counter is an
    // int so that it can reach 256 and stop.
    for (int ordinal = 0; ordinal <= 255; ++ordinal) {
      if (!FEspaces.Contains(static_cast<TypeOrdinalEspace>(ordinal))) continue;
      if (!espaces.empty()) espaces += u' ';
      // The reader splits this list at blanks, so a space's text must not contain one.
      espaces += FAccesseur->TexteEspace(static_cast<TypeOrdinalEspace>(ordinal));
    }
    TXMLUtils::AffecterAttribut(ANoeud, u"Espaces", espaces);
  }
  String modes;
  const TTypeInfo* typeModes = TypeInfo<TypeModeDeLogin>();
  // The bounds come from the type's description, so a mode added to the enumeration is written
  // without any change here.
  for (int ordinal = typeModes->MinValue; ordinal <= typeModes->MaxValue; ++ordinal) {
    if (!FModes.Contains(static_cast<TypeModeDeLogin>(ordinal))) continue;
    if (!modes.empty()) modes += u' ';
    modes += typeModes->NomValeur(ordinal);
  }
  TXMLUtils::AffecterAttribut(ANoeud, u"Modes", modes);
  if (AComplet) {
    for (const GUID& guid : FGuidsDecorations)
      if (IDecorationParametresDelegationAuthentification* decoration = DecorationSous(guid))
        decoration->EcrireDansXml(ANoeud);
  }
}

bool TParametresDelegationAuthentification::DeserialiserDepuisXml(TDomNoeud ANoeud, int32_t AVersion) {
  int32_t ordinal = 0;
  // An unknown protocol name stops the read at once: the set keeps daAucune and its other fields
  // stay as they were.
  if (!TypeInfo<TypeDelegationAuthentification>()->ValeurDeNom(TXMLUtils::ValeurAttribut(ANoeud, u"Protocole"),
                                                              ordinal)) {
    FProtocole = daAucune;
    return false;
  }
  FProtocole = static_cast<TypeDelegationAuthentification>(ordinal);
  const GUID id = StringToGUID(TXMLUtils::ValeurAttribut(ANoeud, u"Id"));
  // In version 2 the Id attribute held the source's identifier; in the other versions it is the
  // set's own.
  if (AVersion == 2)
    FIdSourceIdentifiant = id;
  else
    FId = id;
  // Has to be read before the version 2 branch, which derives the identifier from it.
  FNom = TXMLUtils::ValeurAttribut(ANoeud, u"Nom");
  if (AVersion == 2) {
    // The older form had no Id of its own: the name's digest stands for it.
    const TValeurEmpreinteMD5 empreinte = HacherMD5(FNom);
    // An MD5 digest has 16 bytes, as a GUID does; the check keeps the raw copy from overrunning or
    // leaving bytes unset. The same name gives the same identifier at each read, and a changed
    // name gives another.
    static_assert(sizeof(GUID) == std::tuple_size_v<TValeurEmpreinteMD5>);
    std::memcpy(&FId, empreinte.data(), sizeof(GUID));
  }
  // Older versions leave the active flag untouched. A missing or empty source leaves the present
  // identifier in place.
  if (AVersion > 2) {
    const String source = TXMLUtils::ValeurTexte(ANoeud, u"IdSourceIdentifiant", u"");
    if (!source.empty()) FIdSourceIdentifiant = StringToGUID(source);
    FActif = TXMLUtils::ValeurAttributBool(ANoeud, u"Actif", false);
  }
  if (FAccesseur) {
    // Spaces, like modes below, are added to the set without clearing it first, so the read
    // expects a fresh object.
    for (const String& morceau : MorceauxSeparesParBlancs(TXMLUtils::ValeurAttribut(ANoeud, u"Espaces"))) {
      // Each piece has its own handler, so one unknown space does not cost the ones after it.
      try {
        FEspaces.Include(FAccesseur->OrdinalEspace(morceau));
      } catch (const Exception&) {
        // A space that the host does not know is skipped.
      }
    }
  }
  const TTypeInfo* typeModes = TypeInfo<TypeModeDeLogin>();
  for (const String& morceau : MorceauxSeparesParBlancs(TXMLUtils::ValeurAttribut(ANoeud, u"Modes"))) {
    int32_t mode = 0;
    // An unknown mode is skipped as well, here by a false result rather than an exception.
    if (typeModes->ValeurDeNom(morceau, mode)) FModes.Include(static_cast<TypeModeDeLogin>(mode));
  }
  for (const GUID& guid : FGuidsDecorations)
    if (IDecorationParametresDelegationAuthentification* decoration = DecorationSous(guid))
      decoration->LireDepuisXml(ANoeud);
  return false;
}

// The other set must not be null, as it is used without a test. The message names this set's
// protocol first, then the other's.
void TParametresDelegationAuthentification::VerifierMemeProtocole(
    const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  const TypeDelegationAuthentification autre = AAutre->GetProtocole();
  if (autre != FProtocole) throw Exception(SProtocoleIncorrect, NomProtocole(FProtocole), NomProtocole(autre));
}

// At this level a shared protocol is enough for true. A different one raises instead of giving
// false.
bool TParametresDelegationAuthentification::EstIdentique(const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  VerifierMemeProtocole(AAutre);
  return true;
}

// Unlike EstIdentique, answers false for a null set or another protocol and does not raise.
bool TParametresDelegationAuthentification::DesigneMemeFournisseur(
    const RefPtr<IParametresDelegationAuthentification>& AAutre) {
  return AAutre && AAutre->GetProtocole() == FProtocole;
}

void TParametresDelegationAuthentification::SetIdentite(const GUID& AId, StringView ANom,
                                                         const GUID& AIdSourceIdentifiant) {
  FId = AId;
  FNom = String(ANom);
  FIdSourceIdentifiant = AIdSourceIdentifiant;
}

// ---------------------------------------------------------------------------

IInterface* TCustomInstanciateurParametresDelegation::Instancier() {
  // Creates a blank set: the default name is not applied, and with no accessor the set leaves its
  // spaces out of the XML.
  TParametresDelegationAuthentification* objet = Creer(GUID{}, u"", GUID{}, nullptr);
  return objet ? objet->InterfaceDeBase() : nullptr;
}

RefPtr<IParametresDelegationAuthentification> TCustomInstanciateurParametresDelegation::Instancier(
    const GUID& AId, StringView ANom, const GUID& AIdSourceIdentifiant) {
  // An empty name is replaced before creation, so Creer receives the default one instead.
  const String nom = ANom.empty() ? NomParDefaut() : String(ANom);
  TParametresDelegationAuthentification* objet = Creer(AId, nom, AIdSourceIdentifiant, FAccesseur);
  if (!objet) return nullptr;
  return RefPtr<IParametresDelegationAuthentification>(static_cast<IParametresDelegationAuthentification*>(objet));
}

// ---------------------------------------------------------------------------

namespace {

// Size of each table, indexed by the protocol's ordinal. A protocol added to the enumeration needs
// this raised, or Indice refuses it.
constexpr int kNombreProtocoles = 5;

struct TablesFabrique {
  std::array<RefPtr<IInstanciateurDelegationAuthentification>, kNombreProtocoles> Delegations;
  std::array<RefPtr<IInstanciateurParametresDelegationAuthentification>, kNombreProtocoles> Parametres;
  std::array<RefPtr<IInstanciateurClientAuthentification>, kNombreProtocoles> ClientsLourds;
  std::array<RefPtr<IInstanciateurClientAuthentification>, kNombreProtocoles> ClientsLegers;
  std::array<RefPtr<IAccesseurEspacesModesDeLogin>, kNombreProtocoles> Accesseurs;
};

// Returns a reference to the pointer itself, so that Tables can fill it and Finaliser can reset
// it.
TablesFabrique*& TablesFabriqueCourantes() {
  static TablesFabrique* tables = nullptr;
  return tables;
}

// The tables are created at first use, by a getter as well as by a setter, and the class is
// enrolled for late finalisation at that moment. A use after Finaliser builds empty tables and
// enrols it again.
TablesFabrique& Tables() {
  TablesFabrique*& tables = TablesFabriqueCourantes();
  if (!tables) {
    tables = new TablesFabrique();
    TClasseFinalisable::Recenser<TFabriqueDelegationAuthentification>(cfFinalisationTardive);
  }
  return *tables;
}

size_t Indice(TypeDelegationAuthentification ADelegation) {
  // A negative ordinal becomes a huge unsigned number, so the single comparison catches both ends:
  // 4 passes, 5 and -1 raise.
  const auto indice = static_cast<size_t>(ADelegation);
  if (indice >= kNombreProtocoles) throw EArgumentOutOfRangeException(u"TypeDelegationAuthentification");
  return indice;
}

}  // namespace

RefPtr<IInstanciateurDelegationAuthentification> TFabriqueDelegationAuthentification::InstanciateurDelegation(
    TypeDelegationAuthentification ADelegation) {
  // Null when the host has registered nothing for the protocol; the other getters behave alike, so
  // callers must test the result.
  return Tables().Delegations[Indice(ADelegation)];
}
void TFabriqueDelegationAuthentification::SetInstanciateurDelegation(
    TypeDelegationAuthentification ADelegation, RefPtr<IInstanciateurDelegationAuthentification> AInstanciateur) {
  // Replaces and releases what was registered before. Passing null empties the slot.
  Tables().Delegations[Indice(ADelegation)] = std::move(AInstanciateur);
}
RefPtr<IInstanciateurParametresDelegationAuthentification> TFabriqueDelegationAuthentification::InstanciateurParametres(
    TypeDelegationAuthentification ADelegation) {
  return Tables().Parametres[Indice(ADelegation)];
}
void TFabriqueDelegationAuthentification::SetInstanciateurParametres(
    TypeDelegationAuthentification ADelegation,
    RefPtr<IInstanciateurParametresDelegationAuthentification> AInstanciateur) {
  Tables().Parametres[Indice(ADelegation)] = std::move(AInstanciateur);
}
RefPtr<IInstanciateurClientAuthentification> TFabriqueDelegationAuthentification::InstanciateurClientLourd(
    TypeDelegationAuthentification ADelegation) {
  return Tables().ClientsLourds[Indice(ADelegation)];
}
void TFabriqueDelegationAuthentification::SetInstanciateurClientLourd(
    TypeDelegationAuthentification ADelegation, RefPtr<IInstanciateurClientAuthentification> AInstanciateur) {
  Tables().ClientsLourds[Indice(ADelegation)] = std::move(AInstanciateur);
}
RefPtr<IInstanciateurClientAuthentification> TFabriqueDelegationAuthentification::InstanciateurClientLeger(
    TypeDelegationAuthentification ADelegation) {
  return Tables().ClientsLegers[Indice(ADelegation)];
}
void TFabriqueDelegationAuthentification::SetInstanciateurClientLeger(
    TypeDelegationAuthentification ADelegation, RefPtr<IInstanciateurClientAuthentification> AInstanciateur) {
  Tables().ClientsLegers[Indice(ADelegation)] = std::move(AInstanciateur);
}
RefPtr<IAccesseurEspacesModesDeLogin> TFabriqueDelegationAuthentification::AccesseurEspaces(
    TypeDelegationAuthentification ADelegation) {
  // InstancierParametres does not consult this table: a factory of parameters passes on the
  // accessor it holds itself.
  return Tables().Accesseurs[Indice(ADelegation)];
}
void TFabriqueDelegationAuthentification::SetAccesseurEspaces(TypeDelegationAuthentification ADelegation,
                                                              RefPtr<IAccesseurEspacesModesDeLogin> AAccesseur) {
  Tables().Accesseurs[Indice(ADelegation)] = std::move(AAccesseur);
}

RefPtr<IParametresDelegationAuthentification> TFabriqueDelegationAuthentification::InstancierParametres(
    TypeDelegationAuthentification ADelegation, const GUID& AIdParametres, StringView ANom,
    const GUID& AIdSourceIdentifiant) {
  RefPtr<IInstanciateurParametresDelegationAuthentification> instanciateur = InstanciateurParametres(ADelegation);
  // A protocol without a registered factory gives null, whereas a value outside the enumeration's
  // range has already raised in Indice.
  if (!instanciateur) return nullptr;
  return instanciateur->Instancier(AIdParametres, ANom, AIdSourceIdentifiant);
}

void TFabriqueDelegationAuthentification::Finaliser() {
  TablesFabrique*& tables = TablesFabriqueCourantes();
  // Deleting the tables releases the references they hold. Clearing the pointer afterwards keeps
  // later calls off freed memory and makes a second call harmless.
  delete tables;
  tables = nullptr;
}
