/*
 * Reads and writes a database file laid out as a header, a PARAM section, a run of DATA sections
 * and then appended CMD blocks. Each section stores its byte size ahead of its content, which lets
 * a reader refuse a bad size, skip a table or check that the content was consumed exactly. The
 * reading methods share the stream position, the header fields kept by the last header read and a
 * running table count, so the header has to be read first, then the tables, then the commands.
 * Given a skeleton builder, the same methods report byte ranges instead of loading objects. Such a
 * skeleton can later drive a copy of the file that leaves out chosen tables.
 */
#include "database/basefiles/NetDatabaseFormatter.h"

#include <algorithm>
#include <cstring>

#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "database/basefiles/NetBase.h"
#include "database/commands/CommandesModifications.h"
#include "database/persistence/ExceptionsBase.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Flux.h"

NV_RESOURCESTRING(SAucuneBaseAEcrire, u"Aucune base à écrire");
NV_RESOURCESTRING(SModeEcritureInconnu, u"Mode d'écriture de la base inconnu : %d");

namespace {

// Upper bound of the copy buffer in EcrireDepuisSquelette, 1 MiB, so that a large element is not
// held whole in memory.
constexpr int64_t kTailleBlocCopieSquelette = 0x100000;
// The three version limits are exclusive: 2099.9.39 passes, while 2100.0.0 and 2024.10.0 are
// refused. The fourth number has no limit.
constexpr uint32_t kAnneeMaxVersion = 2100;
constexpr uint32_t kVersionMaxMineure = 10;
constexpr uint32_t kVersionMaxCorrective = 40;

// Only a to z are changed, so the result does not depend on the locale and accented letters stay
// as they are.
String MajusculesAscii(StringView texte) {
  String s(texte);
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// A short string of single-byte characters (a length byte, then the characters).
String LireChaineCourte(const uint8_t* octets, size_t capacite, size_t maximum) {
  // The length byte comes from the file and may exceed the buffer. Taking the smallest of the
  // three values keeps the read inside it: a stored length of 200 with a maximum of 38 yields 38
  // characters.
  const size_t longueur = std::min<size_t>({octets[0], capacite, maximum});
  return TEncoding::ANSI()->GetString(octets + 1, longueur);
}

}  // namespace

// Maps the textual product name used by sub-versions 0 to 2 onto the enumeration. ASCII case is
// ignored, so "Pelion" gives PNV_PELION. An unknown or empty name is not an error and gives
// PNV_NONASSIGNE.
TypeProduitNorvane ProduitDeNomAncien(StringView ANom) {
  const String nom = MajusculesAscii(ANom);
  if (nom == u"OSTRA") return PNV_OSTRA;
  if (nom == u"PELION") return PNV_PELION;
  if (nom == u"TESSARO") return PNV_TS;
  if (nom == u"ZEDADEREDEREZIVIZ" || nom == u"VIRIDEVEVOZEVEDUZ") return PNV_CSTEST;
  return PNV_NONASSIGNE;
}

// Null when the formatter has no file, so callers must test the result. Reading a header copes
// without a base, whereas EcrireEntete refuses to go on.
TNetBase* TNetDatabaseFormatter::Base() { return Fichier() ? Fichier()->GetBase() : nullptr; }

// Does not return: code placed after a failed check can rely on the tested condition being true.
void TNetDatabaseFormatter::Echouer(const String& ATexte) { throw EExceptionLectureStream(ErreurDeMessage(ATexte)); }

// Bytes left to read, clamped to zero when the position lies past the end. Stored sizes are
// compared with it before being used, so a damaged size is refused before the stream is moved by
// it.
int64_t TNetDatabaseFormatter::Restant() {
  TStream* flux = GetFlux();
  const int64_t reste = flux->Size() - flux->Position();
  return reste > 0 ? reste : 0;
}

// ---------------------------------------------------------------------------
// Reading

void TNetDatabaseFormatter::LireEnteteProduit(TypeProduitNorvane& AProduit, TypeVersion& AVersion) {
  // The name field takes 256 bytes on disk whatever the name's length, a length byte plus 255
  // characters. It must be consumed whole or the version numbers that follow would be read from
  // the wrong place.
  uint8_t nom[256];
  LireOctets(nom, sizeof nom);
  AProduit = ProduitDeNomAncien(LireChaineCourte(nom, 255, 255));
  std::vector<uint32_t> numeros(4);
  for (uint32_t& n : numeros) n = LireCardinal();
  AVersion = TypeVersion::Create(std::move(numeros));
}

// Reads the header for sub-versions 0 up to the current one, then the PARAM section unless
// AEnteteSeule is set. The values go to locals first and reach the members only once the checks
// have passed and the secret manager exists, so a rejected header leaves the previous header
// fields in place. The table counter and FEnteteLue are reset at once, however. AMode matters only
// for sub-version 6.
RefPtr<IResultat> TNetDatabaseFormatter::LireEnteteAvecSquelette(uint8_t AMode, TConstructeurSquelette* AConstructeur,
                                                                 bool AEnteteSeule) {
  RefPtr<IResultat> resultat;
  FNombreDonneesLues = 0;
  FEnteteLue = false;
  TNetBase* base = Base();

  TypeEnteteNetFichier entete;
  entete.Signature = LireWord();
  entete.VersionFichier = LireByte();
  entete.SousVersionFichier = LireByte();
  // The main version must match exactly, but an older sub-version is accepted. A newer one is
  // refused because its layout is unknown to the switch below.
  if (entete.VersionFichier != kVersionFichier || entete.SousVersionFichier > kSousVersionFichier)
    Echouer(LoadResString(SEnteteSignatureInconnue));

  // These defaults stand for what older layouts do not store: genre and country exist only from
  // sub-version 4 on, so a sub-version 3 file reports GANV_Indefini and FRANCE.
  TypeProduitNorvane produit = PNV_NONASSIGNE;
  TypeGenreApplicationNorvane genre = GANV_Indefini;
  TypePaysDistribution pays = FRANCE;
  TypeVersion version;
  TypeEnteteNetBase enteteBase;
  TMethodesParametreesFormateur* m = GetMethodesParametrees();
  const uint8_t sousVersion = entete.SousVersionFichier;
  switch (sousVersion) {
    case 0:
      LireEnteteProduit(produit, version);
      enteteBase.NombreNetDonnees = LireInteger();
      break;
    case 1: {
      LireEnteteProduit(produit, version);
      // The 44 bytes are a 4-byte table count, a length byte and 39 characters. The other fields
      // of enteteBase keep their initial values.
      uint8_t brut[44];
      LireOctets(brut, sizeof brut);
      std::memcpy(&enteteBase.NombreNetDonnees, brut, 4);
      // A short string of capacity 39 whose first 38 characters are kept.
      const uint8_t longueur = std::min<uint8_t>({brut[4], uint8_t{39}, static_cast<uint8_t>(kLongueurMaxIdentifiantBase)});
      enteteBase.IdentifiantBase[0] = longueur;
      std::memcpy(enteteBase.IdentifiantBase + 1, brut + 5, longueur);
      break;
    }
    case 2:
      LireEnteteProduit(produit, version);
      LireOctets(&enteteBase, sizeof enteteBase);
      break;
    case 3:
      produit = m->Lire<TypeProduitNorvane>();
      version.Deserialiser(CommeIFormatter());
      LireOctets(&enteteBase, sizeof enteteBase);
      break;
    // Sub-versions 4 and up share this part. The field order must stay the same as in
    // EcrireEntete, since nothing in the stream marks the individual fields.
    default:
      produit = m->Lire<TypeProduitNorvane>();
      genre = m->Lire<TypeGenreApplicationNorvane>();
      pays = m->Lire<TypePaysDistribution>();
      version.Deserialiser(CommeIFormatter());
      LireOctets(&enteteBase, sizeof enteteBase);
      break;
  }
  // Sub-version 5 stores a secret and a vector as two byte arrays, and sub-version 6 a single
  // block behind a canary. Earlier ones store nothing here.
  TBytes ancienSecret, ancienVecteur, bloc;
  if (sousVersion == 5) {
    LireBytes(ancienSecret);
    LireBytes(ancienVecteur);
  } else if (sousVersion == 6) {
    // The writer puts the same 16 bytes just before the secret block. A mismatch means the fields
    // above were not read with the expected layout, and stops the read before a meaningless block
    // length is used.
    uint8_t canary[16];
    LireOctets(canary, sizeof canary);
    if (std::memcmp(canary, kCanaryChiffrement.ToBytes().data(), sizeof canary) != 0)
      Echouer(LoadResString(SCanaryBlocChiffrementNonVerifie));
    LireBytes(bloc);
  }

  const std::vector<uint32_t>& n = version.Numeros;
  // The count is tested first because the indexing that follows relies on it.
  if (n.size() != 4 || n[0] >= kAnneeMaxVersion || n[1] >= kVersionMaxMineure || n[2] >= kVersionMaxCorrective)
    Echouer(LoadResString(SEnteteVersionNonRaisonnable));

  // The secret manager, asked of the source only once the header is known sound.
  IGestionChiffrementAsymSecretChiffrementSymetrique* source = Source().get();
  // For sub-version 6 the base's present manager, if there is one, is handed over along with the
  // block. Files older than sub-version 5 carry no secret, so a manager is created from the source
  // alone.
  RefPtr<IGestionSecretChiffrementSymetrique> secret;
  if (sousVersion == 6) {
    RefPtr<IGestionSecretChiffrementSymetrique> ancien = base ? base->GetGestionSecret() : nullptr;
    secret = TGestionSecretChiffrementSymetrique::CreateDepuisBloc(source, &bloc, AMode, ancien.get());
  } else if (sousVersion == 5) {
    secret = TGestionSecretChiffrementSymetrique::CreateDepuisAncienSecret(source, ancienSecret, ancienVecteur);
  } else {
    secret = TGestionSecretChiffrementSymetrique::Create(source);
  }

  FEnteteNetFichier = entete;
  FEnteteNetBase = enteteBase;
  FVersionBase = version;
  FProduitEcrivain = produit;
  FGenreApplicationEcrivain = genre;
  FPaysDistributionEcrivain = pays;
  FGestionSecret = secret;
  // A header-only read ends here with the members updated, but the base untouched and FEnteteLue
  // still false.
  if (AEnteteSeule) return nullptr;

  // With a builder the header goes to the skeleton alone and the open base is not modified, which
  // lets a file be mapped while its base is in use.
  if (AConstructeur) {
    AConstructeur->GererEnteteFichier(entete, GestionEnteteNetBase(), enteteBase, secret, produit, genre, pays, version);
  } else if (base) {
    base->SetIdentifiantBase(
        LireChaineCourte(enteteBase.IdentifiantBase, sizeof enteteBase.IdentifiantBase - 1, kLongueurMaxIdentifiantBase));
    base->SetFlagsEntete(enteteBase.Flags);
    base->SetProduitEcrivain(produit);
    base->SetPaysDistributionEcrivain(pays);
    base->SetGestionSecret(secret.get());
    base->SetVersion(version, true);
    if (base->EtatInclus(kEtatNetBaseLectureFlux)) base->Initialiser();
  }

  TStream* flux = GetFlux();
  const int64_t positionSignature = flux->Position();
  String signature;
  LireString(signature);
  if (signature != u"PARAM") Echouer(LoadResString(SSignatureParametresIncorrecte));
  const int32_t taille = LireInteger();
  const int64_t apresTaille = flux->Position();
  // Checked before the size is used, so that neither the skip nor the parameter reader is started
  // on a section running past the end of the stream.
  if (taille < 0 || taille > Restant()) Echouer(LoadResString(SProblemeTailleLueEcrite));
  if (AConstructeur)
    AConstructeur->GererParametresBase(CommeIFormatter(), positionSignature, apresTaille - positionSignature, taille);
  else if (Fichier())
    resultat = Fichier()->LireParametres(CommeIFormatter());
  else
    flux->Seek(taille, soCurrent);
  // Whichever branch ran must have consumed the section exactly. With content starting at 504 and
  // a size of 40, the position has to be 544, otherwise the next tag would be looked for in the
  // wrong place.
  if (flux->Position() != apresTaille + taille) Echouer(LoadResString(SProblemeTailleLueEcrite));
  FEnteteLue = true;
  return resultat;
}

// Meeting something other than a DATA tag ends the table run, and only then is the number of
// tables read compared with the header's count. The comparison needs a complete header read, hence
// the FEnteteLue test.
bool TNetDatabaseFormatter::ProchaineEstDonnee() {
  const bool donnee = LireSiString(u"DATA");
  if (!donnee && FEnteteLue && GestionEnteteNetBase() && FNombreDonneesLues != FEnteteNetBase.NombreNetDonnees)
    Echouer(LoadResString(SNombreTablesLuesInferieur));
  return donnee;
}

// Looks ahead at the block size without consuming it: on success the stream is put back just after
// the tag, because LireCommandeAvecSquelette reads the size itself. For a size of 100 with 60
// bytes left it returns false and goes back to before the tag.
bool TNetDatabaseFormatter::ProchaineEstCommande() {
  TStream* flux = GetFlux();
  const int64_t debut = flux->Position();
  if (!LireSiString(u"CMD")) return false;
  // A block that does not lie whole within the stream is the torn tail of an
  // interrupted append: the commands end before it.
  int32_t taille = -1;
  const int64_t apresTag = flux->Position();
  const bool entier = flux->Read(&taille, 4) == 4 && taille >= 0 && taille <= Restant();
  flux->SetPosition(entier ? apresTag : debut);
  return entier;
}

// Expects the DATA tag to have been consumed by ProchaineEstDonnee. Problems with one table come
// back as a result so that reading can go on, while a size that does not fit throws. ANetDonnee
// stays null when the table is skipped or a builder is used, but is set even when deserialization
// reported an error.
RefPtr<IResultat> TNetDatabaseFormatter::LireDonneeAvecSquelette(TCustomNetDonnee*& ANetDonnee,
                                                                 TConstructeurSquelette* AConstructeur) {
  ANetDonnee = nullptr;
  RefPtr<IResultat> resultat;
  TStream* flux = GetFlux();
  const int64_t debut = flux->Position();
  String nom, classe;
  LireString(nom);
  LireString(classe);
  const int32_t taille = LireInteger();
  const int64_t apresTaille = flux->Position();
  if (taille < 0 || taille > Restant()) Echouer(Format(SDifferenceTailleNetDonnee, nom));
  if (AConstructeur) {
    AConstructeur->GererNetDonnee(CommeIFormatter(), nom, debut, apresTaille - debut, taille);
  } else {
    TNetBase* base = Base();
    TCustomNetDonnee* donnee = base ? base->GetNetDonnee(nom) : nullptr;
    if (!donnee || donnee->NePasLire()) {
      // A table the base does not know, or does not want read, is jumped over using its stored
      // size.
      flux->SetPosition(apresTaille + taille);
      resultat = ErreurDeMessage(Format(SNetDonneePlusConnue, nom));
    } else {
      try {
        donnee->Deserialiser(CommeIFormatter(), ClasseFormat<TFSTout>());
      } catch (const EExceptionDeserializationNetDonnee& e) {
        resultat = e.Resultat();
      }
      ANetDonnee = donnee;
    }
  }
  // Skipped tables count too, because the header's number covers the tables in the file and not
  // just those loaded.
  ++FNombreDonneesLues;
  // This also applies after a caught deserialization error, so Deserialiser must leave the stream
  // at the end of the section even then, or the read stops here.
  if (flux->Position() != apresTaille + taille) Echouer(Format(SDifferenceTailleNetDonnee, nom));
  return resultat;
}

// Expects the stream at the size, where ProchaineEstCommande leaves it. On success the command is
// handed out through ACommande and is not released here. On both failing paths after LireObjet,
// the object is released before throwing.
RefPtr<IResultat> TNetDatabaseFormatter::LireCommandeAvecSquelette(TCommandeModification*& ACommande,
                                                                   TConstructeurSquelette* AConstructeur) {
  ACommande = nullptr;
  TStream* flux = GetFlux();
  const String nomFichier = Fichier() ? Fichier()->GetNomFichier() : String();
  const int64_t positionTaille = flux->Position();
  const int32_t taille = LireInteger();
  const int64_t apresTaille = flux->Position();
  if (taille < 0 || taille > Restant()) Echouer(Format(SLireCommandeErreurChargement, nomFichier));
  if (AConstructeur) {
    AConstructeur->GererCommande(CommeIFormatter(), positionTaille, apresTaille - positionTaille, taille);
    return nullptr;
  }
  TObjetInterfacable* objet = LireObjet(ClasseFormatCommandes());
  auto* commande = dynamic_cast<TCommandeModification*>(objet);
  // A null object also ends up here, since the cast of null is null. It then throws with nothing
  // to release.
  if (!commande) {
    if (objet) LibererObjetLu(objet);
    throw EInvalidCast(STranstypageBlocIncorrect);
  }
  if (flux->Position() != apresTaille + taille) {
    LibererObjetLu(commande);
    Echouer(Format(SLireCommandeErreurChargement, nomFichier));
  }
  ACommande = commande;
  return nullptr;
}

// Reads the header from the start of the stream and restores the position, returning 1 on success
// and -1 on a standard exception. On failure AVersion and AInfosEntete keep the caller's values,
// though AGenre is assigned either way. The call replaces the header members and clears FEnteteLue
// and the table count, so the count check in ProchaineEstDonnee is off until a full header read.
int32_t TNetDatabaseFormatter::LireInfosEntete(uint8_t AMode, TypeVersion& AVersion, TypeProduitNorvane& AGenre,
                                               RefPtr<IGestionSecretChiffrementSymetrique>& AInfosEntete) {
  TStream* flux = GetFlux();
  const int64_t position = flux->Position();
  int32_t statut = -1;
  try {
    flux->SetPosition(0);
    LireEnteteAvecSquelette(AMode, nullptr, true);
    AVersion = FVersionBase;
    AInfosEntete = FGestionSecret;
    statut = 1;
  } catch (const std::exception&) {
    statut = -1;
  }
  AGenre = ProduitDuFichier();
  flux->SetPosition(position);
  return statut;
}

// ---------------------------------------------------------------------------
// Writing

int64_t TNetDatabaseFormatter::DebuterSection() {
  const int64_t position = GetFlux()->Position();
  EcrireInteger(0);
  return position;
}

// Goes back to fill in the size, then returns to the end so that writing can continue. The four
// bytes of the size itself are not counted: a section begun at 100 and ended at 164 gets 60. The
// target stream must therefore be seekable.
void TNetDatabaseFormatter::TerminerSection(int64_t APosition) {
  TStream* flux = GetFlux();
  const int64_t fin = flux->Position();
  const int64_t taille = fin - APosition - 4;
  flux->SetPosition(APosition);
  // The size field is a signed 32-bit integer, so a section over INT32_MAX bytes is refused rather
  // than stored truncated.
  if (flux->Position() != APosition || taille < 0 || taille > INT32_MAX)
    throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
  EcrireInteger(static_cast<int32_t>(taille));
  flux->SetPosition(fin);
}

// Writes the current layout, in the order the reader expects for the highest sub-version. The
// table count is taken from the base before any table is written, so the caller must then write
// exactly that many DATA sections, or ProchaineEstDonnee will fail on rereading.
RefPtr<IResultat> TNetDatabaseFormatter::EcrireEntete(uint8_t AMode, TDateTime ADate) {
  TNetBase* base = Base();
  if (!base) throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SAucuneBaseAEcrire)));
  EcrireWord(SignatureFichier());
  EcrireByte(kVersionFichier);
  EcrireByte(kSousVersionFichier);
  TMethodesParametreesFormateur* m = GetMethodesParametrees();
  const bool versFlux = base->EtatInclus(kEtatNetBaseEcritureFlux);
  m->Ecrire(base->GetProduit());
  // A base being written to a stream is marked as GANV_Client whatever its own genre.
  m->Ecrire(versFlux ? GANV_Client : base->GetGenreApplication());
  m->Ecrire(base->GetPaysDistribution());
  FVersionBase = base->GetVersionLogiciel();
  FVersionBase.Serialiser(CommeIFormatter());
  if (GestionEnteteNetBase()) {
    TypeEnteteNetBase entete;
    entete.NombreNetDonnees = base->GetNombreNetDonnees();
    entete.Flags = base->GetFlagsEntete();
    TBytes identifiant = TEncoding::ANSI()->GetBytes(base->GetIdentifiantBase());
    if (identifiant.size() > 255) identifiant.resize(255);
    // Cut to the identifier's maximum and preceded by its length, which is the short string form
    // the reader expects.
    const size_t longueur = std::min<size_t>(identifiant.size(), kLongueurMaxIdentifiantBase);
    entete.IdentifiantBase[0] = static_cast<uint8_t>(longueur);
    if (longueur > 0) std::memcpy(entete.IdentifiantBase + 1, identifiant.data(), longueur);
    EcrireOctets(&entete, sizeof entete);
    FEnteteNetBase = entete;
    const auto canary = kCanaryChiffrement.ToBytes();
    EcrireOctets(canary.data(), static_cast<int32_t>(canary.size()));
    TypeOptionsBlocSecret options;
    if (versFlux) options.Include(obsConserverRemplissage);
    // A date of exactly 1.0 acts as a signal: it triggers the base's downgrade check and adds an
    // option to the secret block. Other values are simply passed on to EnOctets.
    if (static_cast<double>(ADate) == 1.0) {
      base->VerifierRetrogradation();
      options.Include(obsTransmettreBlocSupport);
    }
    RefPtr<IGestionSecretChiffrementSymetrique> secret = base->GetGestionSecret();
    if (!secret) throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SAucunSecretChiffrementBase)));
    // Tested before the cast below, so that only values up to SCC_CertificatActuel are turned into
    // the enumeration.
    if (AMode > SCC_CertificatActuel)
      throw EExceptionEcritureFichier(ErreurDeMessage(Format(SModeEcritureInconnu, static_cast<int32_t>(AMode))));
    EcrireBytes(secret->EnOctets(ADate, static_cast<TypeStrategieCertificatChiffrement>(AMode), options));
  }
  EcrireString(u"PARAM");
  const int64_t section = DebuterSection();
  RefPtr<IResultat> resultat;
  try {
    if (Fichier()) resultat = Fichier()->EcrireParametres(CommeIFormatter());
  } catch (...) {
    // The size is filled in even when the parameters fail, so the section's stored length matches
    // the bytes already written before the error goes on.
    TerminerSection(section);
    throw;
  }
  TerminerSection(section);
  return resultat;
}

// A serialization error of the table itself is returned as a result, with the section closed
// around whatever was written, so the caller can go on to the next table. Other exceptions close
// the section and are rethrown.
RefPtr<IResultat> TNetDatabaseFormatter::EcrireDonnee(TCustomNetDonnee* ANetDonnee) {
  EcrireString(u"DATA");
  EcrireString(ANetDonnee->NomDonnee());
  EcrireString(ANetDonnee->NomDeLaClasse());
  const int64_t section = DebuterSection();
  RefPtr<IResultat> resultat;
  try {
    ANetDonnee->Serialiser(CommeIFormatter(), ClasseFormat<TFSTout>());
  } catch (const EExceptionSerializationNetDonnee& e) {
    resultat = e.Resultat();
  } catch (...) {
    TerminerSection(section);
    throw;
  }
  TerminerSection(section);
  return resultat;
}

// Appends at the end of the stream wherever the position was, since commands follow the tables.
// Standard exceptions are replaced by EExceptionEcritureCommande, so callers have one type to
// catch and do not see the cause.
RefPtr<IResultat> TNetDatabaseFormatter::EcrireCommande(TCommandeModification* ACommande) {
  try {
    GetFlux()->Seek(0, soEnd);
    EcrireString(u"CMD");
    const int64_t section = DebuterSection();
    try {
      EcrireObjet(ACommande, ClasseFormatCommandes());
    } catch (...) {
      TerminerSection(section);
      throw;
    }
    TerminerSection(section);
  } catch (const std::exception&) {
    throw EExceptionEcritureCommande(nullptr);
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Skeletons

std::unique_ptr<TSqueletteNetFichier> TNetDatabaseFormatter::ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) {
  auto squelette = std::make_unique<TSqueletteNetFichier>();
  TConstructeurSquelette constructeur(squelette.get(), ADecoupeur);
  TStream* flux = GetFlux();
  const int64_t avant = flux->Position();
  try {
    flux->SetPosition(0);
    LireEnteteAvecSquelette(0, &constructeur, false);
    // Recorded before the next tag is looked for: the positions later passed to the builder are
    // taken after the tag, so it could not otherwise know where the tag starts.
    constructeur.SetPositionSignature(flux->Position());
    while (ProchaineEstDonnee()) {
      TCustomNetDonnee* donnee = nullptr;
      LireDonneeAvecSquelette(donnee, &constructeur);
      constructeur.SetPositionSignature(flux->Position());
    }
    while (ProchaineEstCommande()) {
      TCommandeModification* commande = nullptr;
      LireCommandeAvecSquelette(commande, &constructeur);
      constructeur.SetPositionSignature(flux->Position());
    }
  } catch (...) {
    flux->SetPosition(avant);
    throw;
  }
  flux->SetPosition(avant);
  return squelette;
}

// Rebuilds the headers, then copies the other parts byte for byte from this formatter's stream to
// ACible. That stream must still hold the file the skeleton describes, as elements are only
// positions and lengths. An empty AGenres selects everything, and ANomsExclus affects tables
// alone. On failure the source position is restored, but bytes already sent to ACible stay there.
void TNetDatabaseFormatter::EcrireDepuisSquelette(TSqueletteNetFichier* ASquelette, IFormatter* ACible,
                                                  const std::vector<String>& ANomsExclus,
                                                  TypeGenresElementSquelette AGenres) {
  TStream* flux = GetFlux();
  const int64_t avant = flux->Position();
  const bool tous = AGenres.Empty();
  const auto exclu = [&](const TElementSquelette* e) {
    return e->Genre() == GES_NetDonnee && std::find(ANomsExclus.begin(), ANomsExclus.end(), e->Nom()) != ANomsExclus.end();
  };
  try {
    if (tous || AGenres.Contains(GES_EnteteNetFichier)) {
      const TypeEnteteNetFichier& e = ASquelette->FEnteteNetFichier;
      ACible->EcrireWord(e.Signature);
      ACible->EcrireByte(e.VersionFichier);
      ACible->EcrireByte(e.SousVersionFichier);
      TMethodesParametreesFormateur* m = ACible->GetMethodesParametrees();
      m->Ecrire(ASquelette->FProduitEcrivain);
      m->Ecrire(ASquelette->FTypeLogicielEcrivain);
      m->Ecrire(ASquelette->FPaysDistribution);
      ASquelette->FVersionBase.Serialiser(ACible);
    }
    if ((tous || AGenres.Contains(GES_EnteteNetBase)) && ASquelette->FGestionEnteteNetBase) {
      // Works on a copy, so the skeleton keeps its own count. The header is written anew because
      // its count must match the tables kept: 10 tables with 2 excluded give 8. Elements are
      // counted rather than names, so an excluded name absent from the file changes nothing.
      TypeEnteteNetBase entete = ASquelette->FEnteteNetBase;
      int32_t exclus = 0;
      for (int32_t i = 0; i < ASquelette->GetNombreElements({}); ++i)
        if (exclu(ASquelette->GetElement(i))) ++exclus;
      entete.NombreNetDonnees = ASquelette->GetNombreElements({GES_NetDonnee}) - exclus;
      ACible->EcrireOctets(&entete, sizeof entete);
      const auto canary = kCanaryChiffrement.ToBytes();
      ACible->EcrireOctets(canary.data(), static_cast<int32_t>(canary.size()));
      if (!ASquelette->FGestionSecretChiffrement)
        throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(SAucunSecretChiffrementBase)));
      ACible->EcrireBytes(ASquelette->FGestionSecretChiffrement->EnOctets(0.0, SCC_CertificatActuel, {}));
    }
    TStream* cible = ACible->GetFlux();
    std::vector<uint8_t> tampon;
    for (int32_t i = 0; i < ASquelette->GetNombreElements({}); ++i) {
      const TElementSquelette* e = ASquelette->GetElement(i);
      if (!tous && !AGenres.Contains(e->Genre())) continue;
      if (exclu(e)) continue;
      int64_t reste = e->Taille();
      // The start is checked first, so the subtraction cannot go negative, and comparing this way
      // avoids a sum of start and size that could overflow.
      if (e->Debut() < 0 || reste < 0 || e->Debut() > flux->Size() || reste > flux->Size() - e->Debut())
        throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
      // The buffer is no larger than the element needs. One of 0x280000 bytes is copied in pieces
      // of 0x100000, 0x100000 and 0x80000, and an empty one skips the loop.
      tampon.resize(static_cast<size_t>(std::min(reste, kTailleBlocCopieSquelette)));
      flux->SetPosition(e->Debut());
      while (reste > 0) {
        const int64_t morceau = std::min<int64_t>(reste, static_cast<int64_t>(tampon.size()));
        const int64_t lus = flux->Read(tampon.data(), morceau);
        // A short read or write is treated as an error, since a partial element would make the
        // stored sizes in the target wrong.
        if (lus != morceau || cible->Write(tampon.data(), lus) != lus)
          throw EExceptionEcritureFichier(ErreurDeMessage(LoadResString(STailleEcriteNonValide)));
        reste -= lus;
      }
    }
  } catch (...) {
    flux->SetPosition(avant);
    throw;
  }
  flux->SetPosition(avant);
}
