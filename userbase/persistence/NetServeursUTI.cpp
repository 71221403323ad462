/*
 * Converts the stored records of data servers, secondary servers and old server profiles to and
 * from the articles held in memory. The instantiators choose a reader from the version of the
 * file; current and older readers of a server table fill the same article type, so code above them
 * does not see the stored layout. Profiles have no article of their own: each one read becomes a
 * data server, and its old ident is noted in a translator shared through the converter dictionary.
 * Server states travel apart from the records, in the annex data, which is read against the rows
 * already in the table.
 */
#include "userbase/persistence/NetServeursUTI.h"

#include <vector>

#include "database/persistence/ConvertisseursLecture.h"
#include "serialisation/formatters/Formateur.h"
#include "userbase/base/UTIBaseXi.h"

// Gives 0 for a text that is not a usable port: empty, longer than five characters, holding
// anything but the digits 0 to 9, or above 65535. Signs and spaces are refused too. "08080" gives
// 8080, "65536" gives 0. Callers get no error, so 0 has to be understood as "no port".
uint16_t PortStockeDepuisTexte(StringView ATexte) {
  if (ATexte.empty() || ATexte.size() > 5) return 0;
  uint32_t valeur = 0;
  for (char16_t c : ATexte) {
    if (c < u'0' || c > u'9') return 0;
    valeur = valeur * 10 + static_cast<uint32_t>(c - u'0');
  }
  // Five digits reach 99999 at most, which the 32-bit sum holds without wrapping, so the range can
  // be tested once at the end, before narrowing.
  return valeur > 0xFFFF ? 0 : static_cast<uint16_t>(valeur);
}

namespace {

// The older layout keeps its three ports as text; each is parsed on its own, so one unreadable
// port becomes 0 without touching the others. The remaining fields are copied unchanged.
TypeParametresPublication ParametresPublicationDepuisV1(const TypeParametresPublicationV1& AV1) {
  TypeParametresPublication p;
  p.AdresseIPEcoute = AV1.AdresseIPEcoute;
  p.PortTcpEcoute = PortStockeDepuisTexte(AV1.PortTcpEcoute);
  p.AdresseIPEcouteAdmin = AV1.AdresseIPEcouteAdmin;
  p.PortTcpAdmin = PortStockeDepuisTexte(AV1.PortTcpAdmin);
  p.Chiffre = AV1.Chiffre;
  p.Racine = AV1.Racine;
  p.AdressesIPLocale = AV1.AdressesIPLocale;
  p.NomMachineLocal = AV1.NomMachineLocal;
  p.AdressePublique = AV1.AdressePublique;
  p.PortTcpPublic = PortStockeDepuisTexte(AV1.PortTcpPublic);
  p.DateDerniereUtilisation = AV1.DateDerniereUtilisation;
  return p;
}

TypeGenreServeurSecondaire GenreServeurSecondaire(TNetXi* ABloc, uint8_t AValeur, RefPtr<IResultat>& AResultat) {
  // The byte is unsigned, so only the upper bound needs a test. This relies on
  // GSS_ClientEchangeData being the highest value of the enumeration: a kind added after it would
  // be refused here until the bound moves.
  if (AValeur > GSS_ClientEchangeData) {
    ABloc->AjouterErreurConversionLecture(
        AResultat, Format(u"Genre de serveur secondaire inconnu : %d", static_cast<int32_t>(AValeur)));
    // The error is noted in the result and reading goes on, so the article still needs a valid
    // kind.
    return GSS_ServeurHttp;
  }
  return static_cast<TypeGenreServeurSecondaire>(AValeur);
}

}  // namespace

// ---------------------------------------------------------------------------

void TNetXiServeurUTI::EcrireDonneesAnnexes(IFormatter* AFormateur) {
  TNetXiBaseUtilisateurs::EcrireDonneesAnnexes(AFormateur);
  if (!Table()) return;
  // No count is written before the entries: the reader expects exactly one per row of its table.
  // The order ident, state, GUID is the format itself and must change on both sides together.
  for (uint32_t numero : Table()->Numeros()) {
    const TypeEtatServeurAnnexe e = EtatArticle(numero);
    AFormateur->EcrireCardinal(e.Ident);
    AFormateur->EcrireInteger(static_cast<int32_t>(e.Etat));
    AFormateur->EcrireGUID(e.UtilisePar);
  }
}

void TNetXiServeurUTI::LireDonneesAnnexes(IFormatter* AFormateur) {
  TNetXiBaseUtilisateurs::LireDonneesAnnexes(AFormateur);
  // The count comes from the table, so the rows must be loaded before the annex data. Without a
  // table it is 0 and nothing is consumed, as the writer wrote nothing in that case.
  const int32_t nombre = Table() ? Table()->GetNombre() : 0;
  std::vector<TypeEtatServeurAnnexe> etats;
  etats.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    TypeEtatServeurAnnexe e;
    e.Ident = AFormateur->LireCardinal();
    const int32_t etat = AFormateur->LireInteger();
    // Checked as an integer before the cast, so that no value outside the enumeration gets into an
    // entry.
    if (etat < ES_Arrete || etat > ES_EnService) throw Exception(Format(SEtatServeurInconnu, etat));
    e.Etat = static_cast<TypeEtatServeur>(etat);
    AFormateur->LireGUID(e.UtilisePar);
    etats.push_back(e);
  }
  // States are applied only once every entry has been read: a bad state or a failed read midway
  // leaves the table as it was.
  for (const TypeEtatServeurAnnexe& e : etats) AppliquerEtat(e);
}

// ---------------------------------------------------------------------------

void TNetServeurDonnees::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetServeurDonnees& ANet,
                                            TypeServeurDonnees& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.NomSysteme = ANet.NomSysteme;
  AArticle.NomPublie = ANet.NomPublie;
  AArticle.FichierBase = ANet.FichierBase;
  AArticle.ParametresPublication = ANet.ParametresPublication;
  AArticle.Synchronise = true;
}

void TNetServeurDonnees::ConvertirVersNet(RefPtr<IResultat>&, const TypeServeurDonnees& AArticle,
                                          TypeNetServeurDonnees& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.NomSysteme = AArticle.NomSysteme;
  ANet.NomPublie = AArticle.NomPublie;
  ANet.FichierBase = AArticle.FichierBase;
  // The reserved fields hold nothing from the article; they are reset so that the record does not
  // carry whatever the buffer held before.
  ANet.Reserve1 = {};
  ANet.Reserve2 = {};
  ANet.ParametresPublication = AArticle.ParametresPublication;
}

void TNetServeurDonneesAvant_8_0_3::ConvertirDepuisNet(RefPtr<IResultat>&, const TypeNetServeurDonneesAvant_8_0_3& ANet,
                                                       TypeServeurDonnees& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.NomSysteme = ANet.NomSysteme;
  AArticle.NomPublie = ANet.NomPublie;
  AArticle.FichierBase = ANet.FichierBase;
  AArticle.ParametresPublication = ParametresPublicationDepuisV1(ANet.ParametresPublication);
  AArticle.Synchronise = true;
}

void TNetServeurSecondaire::ConvertirDepuisNet(RefPtr<IResultat>& AResultat, const TypeNetServeurSecondaire& ANet,
                                               TypeServeurSecondaire& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.NomPublie = ANet.NomPublie;
  AArticle.Genre = GenreServeurSecondaire(this, ANet.Genre, AResultat);
  // The file names the data server by its ident, memory by its row number. The lookup goes through
  // the data server table, which therefore has to be filled before secondary servers are
  // converted.
  AArticle.NumeroServeurDonnees =
      IdentEnNumero(BaseUTI()->ServeursDonnees(), ANet.IdentServeurDonnees, true, AResultat);
  AArticle.ParametresPublication = ANet.ParametresPublication;
  AArticle.Synchronise = true;
}

void TNetServeurSecondaire::ConvertirVersNet(RefPtr<IResultat>& AResultat, const TypeServeurSecondaire& AArticle,
                                             TypeNetServeurSecondaire& ANet) {
  ANet.Ident = AArticle.Ident;
  ANet.GUID = AArticle.GUID;
  ANet.NomPublie = AArticle.NomPublie;
  ANet.Genre = static_cast<uint8_t>(AArticle.Genre);
  // The reverse of the reading: the row number, valid only in memory, is turned back into the
  // lasting ident.
  ANet.IdentServeurDonnees =
      NumeroEnIdent(BaseUTI()->ServeursDonnees(), AArticle.NumeroServeurDonnees, true, AResultat);
  ANet.ParametresPublication = AArticle.ParametresPublication;
}

void TNetServeurSecondaireAvant_8_0_3::ConvertirDepuisNet(RefPtr<IResultat>& AResultat,
                                                          const TypeNetServeurSecondaireAvant_8_0_3& ANet,
                                                          TypeServeurSecondaire& AArticle) {
  AArticle.Ident = ANet.Ident;
  AArticle.GUID = ANet.GUID;
  AArticle.NomPublie = ANet.NomPublie;
  AArticle.Genre = GenreServeurSecondaire(this, ANet.Genre, AResultat);
  AArticle.NumeroServeurDonnees =
      IdentEnNumero(BaseUTI()->ServeursDonnees(), ANet.IdentServeurDonnees, true, AResultat);
  AArticle.ParametresPublication = ParametresPublicationDepuisV1(ANet.ParametresPublication);
  AArticle.Synchronise = true;
}

// ---------------------------------------------------------------------------

RefPtr<IGestionDefinitionsBlocsNetXi> TNetProfilServeurAvant_4_0_0::CreerGestionDefinitions(const TypeInfosArticle&) {
  RefPtr<TGestionDefinitionsBlocsNetXi> gestion = New<TGestionDefinitionsBlocsNetXi>();
  gestion->Declarer<TypeNetProfilServeurAvant_4_0_0>(NomDeLaClasse());
  return RefPtr<IGestionDefinitionsBlocsNetXi>(gestion.get());
}

// This layout is only ever read; an attempt to store it stops with an exception.
RefPtr<IResultat> TNetProfilServeurAvant_4_0_0::ConvertirVersStockage(const void*, void*, int32_t, uint32_t) {
  throw EExceptionSerialisationArticle(ErreurDeMessage(Format(SLecteurSeulement, NomDonnee())));
}

void TNetProfilServeurAvant_4_0_0::LireEnregistrement(IFormatter* AFormateur, TDefinitionBlocNetXi* ADefinition) {
  // The base call fills the definition's buffer, which the next line converts, so the order cannot
  // be swapped.
  TNetXiBaseUtilisateurs::LireEnregistrement(AFormateur, ADefinition);
  ConvertirProfil(*static_cast<const TypeNetProfilServeurAvant_4_0_0*>(ADefinition->Tampon()));
}

void TNetProfilServeurAvant_4_0_0::ConvertirProfil(const TypeNetProfilServeurAvant_4_0_0& AProfil) {
  TDictionnaireConvertisseurs* convertisseurs = Convertisseurs();
  // The translator's presence also serves as a switch. In single-server mode with three profiles,
  // the first creates the server, the second removes the translator, and the third leaves here.
  if (!convertisseurs || !convertisseurs->ContainsKey(kTranslateurProfilServeurEnServeurDonnees)) return;
  TXiServeurDonnees* serveurs = BaseUTI()->ServeursDonnees();
  uint32_t numero = 0;
  if (serveurs->ModeMonoServeur()) {
    if (serveurs->GetNombre() != 0) {
      // A second profile cannot map to the single server: the old assignments go.
      convertisseurs->Supprimer(kTranslateurProfilServeurEnServeurDonnees);
      return;
    }
    // Creation allowed: "MonoServeur" exists from here, and the old
    // assignments that name this profile become its assignments.
    BaseUTI()->CreerArticlesInitiaux(&typeid(TXiServeurDonnees), false);
    // In this mode only the profile's ident is used: its name, port and host are not carried to
    // the single server.
    numero = serveurs->NumeroServeurMonoServeur();
  } else {
    try {
      TypeServeurDonnees s = serveurs->ArticleVide();
      s.NomSysteme = AProfil.Nom;
      s.NomPublie = AProfil.Nom;
      do {
        s.GUID = GUIDToString(NewGUID());
      } while (serveurs->ChercherParGUID(s.GUID) != 0);
      s.ParametresPublication.PortTcpEcoute = PortStockeDepuisTexte(AProfil.PortTcpEcoute);
      s.ParametresPublication.NomMachineLocal = AProfil.PosteHote;
      numero = serveurs->CreerArticle(s);
    } catch (const std::exception&) {
      // A server that cannot be created costs only this profile: 0 skips the translation below and
      // the reading continues.
      numero = 0;
    }
  }
  // 0 means "none" on both sides, so neither a failed creation nor a profile without ident enters
  // the translator.
  if (numero != 0 && AProfil.Ident != 0) {
    try {
      convertisseurs->AjouterTranslation(kTranslateurProfilServeurEnServeurDonnees, AProfil.Ident,
                                         serveurs->IdentDeNumero(numero));
    } catch (const std::exception&) {
      // A profile ident met twice keeps its first data server.
    }
  }
}

// ---------------------------------------------------------------------------

TNetXi* TInstanciateurServeurDonnees::Instancier(TNetBase* ANetBase, int32_t, bool) {
  const String nom = kNomTableServeurDonnees;
  // The bound is exclusive: a file of version 8.0.2 takes the older reader, one of 8.0.3 the
  // current one.
  if (VersionAvant(ANetBase->GetVersion(), {8, 0, 3}))
    return CreerNetXiUTI<TNetServeurDonneesAvant_8_0_3, TXiServeurDonnees>(ANetBase, nom, {}, false, SD_Normale);
  return CreerNetXiUTI<TNetServeurDonnees, TXiServeurDonnees>(ANetBase, nom, {}, false, SD_Normale);
}

TNetXi* TInstanciateurServeurSecondaire::Instancier(TNetBase* ANetBase, int32_t, bool) {
  const String nom = kNomTableServeurSecondaire;
  if (VersionAvant(ANetBase->GetVersion(), {8, 0, 3}))
    return CreerNetXiUTI<TNetServeurSecondaireAvant_8_0_3, TXiServeurSecondaire>(ANetBase, nom, {}, false, SD_Normale);
  return CreerNetXiUTI<TNetServeurSecondaire, TXiServeurSecondaire>(ANetBase, nom, {}, false, SD_Normale);
}

TNetXi* TInstanciateurProfilServeur::Instancier(TNetBase* ANetBase, int32_t, bool) {
  // From version 4 on there is no profile block to read, and callers must accept the null pointer.
  if (!VersionAvant(ANetBase->GetVersion(), {4})) return nullptr;
  TNetXiBaseUtilisateurs* bloc =
      CreerNetXiUTI<TNetProfilServeurAvant_4_0_0, void>(ANetBase, kNomTableProfilServeur, {}, false, SD_Normale);
  // The translator is registered here, before any profile is read, because ConvertirProfil does
  // nothing when it is absent. Without a converter dictionary the profiles are still read from the
  // stream but create no server.
  if (bloc)
    if (TDictionnaireConvertisseurs* convertisseurs = ANetBase->GetConvertisseurs())
      convertisseurs->AjouterTranslateurCardinal(kTranslateurProfilServeurEnServeurDonnees);
  return bloc;
}
