// The servers' descriptions of delegated authentication, as they travel in
// the binary form of remote calls: written, read back by class name, and
// refused when an object of the list is not a provider's parameters.
#include <gtest/gtest.h>

#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/objects/Resultat.h"
#include "tests/support/TestSupport.h"
#include "userbase/delegation/DelegationAuthentificationAS.h"
#include "userbase/delegation/RecensementDelegationAuthentification.h"

namespace {

// Serves as the identifier of the WS-Federation set in the first test, and as both GUID arguments
// of the CAS set in the last one.
constexpr GUID kIdAS = "{9A8B7C6D-5E4F-3A2B-1C0D-E9F8A7B6C5D4}"_guid;

// The object written through a binary formatter, read back by class name.
RefPtr<IInterface> AllerRetour(IInterface* AObjet) {
  // The reader looks classes up by the name found in the stream, so the delegation classes are
  // registered before anything is read back. Registering on each call keeps the tests independent
  // of the order they run in.
  RecenserDelegationAuthentification();
  TBinaryFormatter formateur(nullptr, nullptr, false);
  formateur.EcrireObjetInterface(AObjet, nullptr);
  // One formatter does both jobs: after writing, its stream stands at the end, and reading from
  // there would find nothing.
  formateur.GetFlux()->SetPosition(0);
  RefPtr<IInterface> lu = formateur.LireObjetInterface(nullptr);
  // Ending exactly at the end of the stream shows that the reader took as many bytes as the writer
  // produced; a field written but not read back would leave a remainder.
  EXPECT_EQ(formateur.GetFlux()->Position(), formateur.GetFlux()->Size());
  return lu;
}

}  // namespace

// Fills one delegation with four parameter sets of different classes, sends it through AllerRetour
// and queries each rebuilt element for its own protocol interface. The list is typed by the common
// interface, so a set rebuilt under the wrong class shows up as a null query.
TEST(DelegationAS, EveryProtocolsDescriptionRoundTrips) {
  RefPtr<TDelegationWsFedAS> delegation = New<TDelegationWsFedAS>();
  delegation->Protocole = daWsFed;
  delegation->Modes = TypeModesDeLogin{ML_ModeEnseignant};
  delegation->Espaces.Include(200);
  delegation->Indicateur = true;
  delegation->Texte = u"texte de la délégation";

  RefPtr<TParametresASDelegationWsFed> wsfed = New<TParametresASDelegationWsFed>();
  wsfed->Id = kIdAS;
  wsfed->Nom = u"ADFS";
  wsfed->Actif = true;
  wsfed->ParamAuthWsFed.URLMetadataServeur = u"https://adfs/md";
  wsfed->ParamAuthWsFed.UrlLogin = u"https://adfs/ls";
  wsfed->ParamAuthWsFed.Claims = {{u"urn:upn", u"UPN"}};
  // The SAML set below gets scs_EnCours instead, so a state taken from the wrong set would be
  // noticed.
  wsfed->ServeurWsFedContacte = scs_Erreur;
  RefPtr<TParametresASDelegationSaml> saml = New<TParametresASDelegationSaml>();
  // Values go to TexteA, TexteD and OptionC while OptionA is left alone. If the reader took the
  // fields in another order than the writer, the checks on these four would no longer agree.
  saml->TexteA = u"A";
  saml->TexteD = u"D";
  saml->OptionC = true;
  saml->ServeurWsFedContacte = scs_EnCours;
  saml->Claims = {{u"urn:a", u"a"}, {u"urn:b", u"b"}};
  RefPtr<TParametresASDelegationCAS> cas = New<TParametresASDelegationCAS>();
  cas->Texte = u"cas";
  cas->ParamAuthCas.UrlServeurCas = u"https://cas";
  // An empty error set reads back as the set the reading record held.
  cas->ParamAuthCas.ErreursAEnvoyer = TypeListeErreursCAS();
  RefPtr<TParametresASDelegationEduConnect> edu = New<TParametresASDelegationEduConnect>();
  edu->UrlsServiceDeclarees = {u"https://un", u"https://deux"};
  // The order counts: the checks below address the rebuilt sets by position, 0 for WS-Federation,
  // 1 for SAML, 2 for CAS and 3 for EduConnect.
  delegation->Parametres = {static_cast<IParametresASDelegationWsFed*>(wsfed.get()),
                            static_cast<IParametresASDelegationSaml*>(saml.get()),
                            static_cast<IParametresASDelegationCAS*>(cas.get()),
                            static_cast<IParametresASDelegationEduConnect*>(edu.get())};

  RefPtr<IDelegationWsFedAS> lu = QueryRef<IDelegationWsFedAS>(AllerRetour(delegation->InterfaceDeBase()));
  ASSERT_TRUE(lu);
  EXPECT_EQ(lu->GetProtocole(), daWsFed);
  EXPECT_EQ(lu->GetModes(), TypeModesDeLogin{ML_ModeEnseignant});
  EXPECT_TRUE(lu->GetEspaces().Contains(200));
  EXPECT_TRUE(lu->GetIndicateur());
  EXPECT_EQ(lu->GetTexte(), u"texte de la délégation");
  const std::vector<RefPtr<IParametresASDelegation>> parametres = lu->GetParametres();
  // An assertion rather than an expectation, because positions 0 to 3 are read without any further
  // check.
  ASSERT_EQ(parametres.size(), 4u);

  auto wsfedLu = QueryRef<IParametresASDelegationWsFed>(parametres[0]);
  ASSERT_TRUE(wsfedLu);
  EXPECT_EQ(wsfedLu->GetId(), kIdAS);
  EXPECT_EQ(wsfedLu->GetNom(), u"ADFS");
  EXPECT_TRUE(wsfedLu->GetActif());
  EXPECT_EQ(wsfedLu->GetServeurWsFedContacte(), scs_Erreur);
  // The complete flag is set: the login address and the claims travel too.
  EXPECT_EQ(wsfedLu->GetParamAuthWsFed().UrlLogin, u"https://adfs/ls");
  EXPECT_EQ(wsfedLu->GetParamAuthWsFed().Claims, wsfed->ParamAuthWsFed.Claims);

  auto samlLu = QueryRef<IParametresASDelegationSaml>(parametres[1]);
  ASSERT_TRUE(samlLu);
  EXPECT_EQ(samlLu->GetTexteA(), u"A");
  EXPECT_EQ(samlLu->GetTexteD(), u"D");
  EXPECT_TRUE(samlLu->GetOptionC());
  EXPECT_FALSE(samlLu->GetOptionA());
  EXPECT_EQ(samlLu->GetServeurWsFedContacte(), scs_EnCours);
  EXPECT_EQ(samlLu->GetClaims(), saml->Claims);

  auto casLu = QueryRef<IParametresASDelegationCAS>(parametres[2]);
  ASSERT_TRUE(casLu);
  EXPECT_EQ(casLu->GetTexte(), u"cas");
  EXPECT_EQ(casLu->GetParamAuthCas().UrlServeurCas, u"https://cas");
  // Compared with the default set and not with the source object, whose own set was emptied above.
  EXPECT_EQ(casLu->GetParamAuthCas().ErreursAEnvoyer, TypeParamAuthCas::ErreursParDefaut());

  auto eduLu = QueryRef<IParametresASDelegationEduConnect>(parametres[3]);
  ASSERT_TRUE(eduLu);
  EXPECT_EQ(eduLu->GetUrlsServiceDeclarees(), edu->UrlsServiceDeclarees);

  // No parameter sets: a count of 0 and an empty list.
  RefPtr<TDelegationEduConnectAS> vide = New<TDelegationEduConnectAS>();
  vide->Protocole = daEduConnect;
  RefPtr<IDelegationEduConnectAS> videLu = QueryRef<IDelegationEduConnectAS>(AllerRetour(vide->InterfaceDeBase()));
  ASSERT_TRUE(videLu);
  EXPECT_TRUE(videLu->GetParametres().empty());
  EXPECT_EQ(videLu->GetProtocole(), daEduConnect);
}

namespace {
// Answers as a provider's parameters when written, but writes itself as a
// result: the reader rebuilds a result, which is no provider's parameters.
class TIntrusAS : public TAvecInterfaces<TObjetSerialisable, IParametresASDelegation> {
 public:
  TIntrusAS() : TAvecInterfaces(true) {}
  // The content and the class description both come from the same TResultat. They have to agree,
  // otherwise the read would fail on a malformed stream and not on the type of the rebuilt object.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override {
    FResultat->Serialiser(AFormateur, AFormat);
  }
  RefPtr<IMetaInfoClasse> GetMetaInfoClasse() override { return FResultat->GetMetaInfoClasse(); }
  // The getters return empty values because the test depends on the type of the object alone; they
  // exist to make the class concrete.
  GUID GetId() override { return {}; }
  String GetNom() override { return {}; }
  bool GetActif() override { return false; }
  TypeModesDeLogin GetModes() override { return {}; }
  TypeOrdinauxEspaces GetEspaces() override { return {}; }

 private:
  RefPtr<TResultat> FResultat = New<TResultat>();
};
}  // namespace

// Checks two refusals: a list element of a foreign class, recognised by the exact cast message,
// and descriptions cut short, recognised by the type of the exception.
TEST(DelegationAS, ForeignObjectsAndTruncatedDataAreRefused) {
  RecenserDelegationAuthentification();
  // The result class must be known to the reader too, so that the object is really rebuilt and the
  // refusal comes from the cast that follows.
  DeclarerClasseSerialisable<TResultat>();
  RefPtr<TDelegationCASAS> delegation = New<TDelegationCASAS>();
  delegation->Parametres = {New<TIntrusAS>().get()};
  TBinaryFormatter formateur(nullptr, nullptr, false);
  formateur.EcrireObjetInterface(delegation->InterfaceDeBase(), nullptr);
  formateur.GetFlux()->SetPosition(0);
  // Writing stays outside the lambda, since it is expected to succeed; the refusal belongs to the
  // reading side.
  EXPECT_EQ(nvtest::MessageLeve([&] { formateur.LireObjetInterface(nullptr); }), LoadResString(SIntfCastError));

  // Every cut of a valid description fails with the formatter's error, never more.
  RefPtr<TDelegationSamlAS> saml = New<TDelegationSamlAS>();
  RefPtr<TParametresASDelegationCAS> cas = New<TParametresASDelegationCAS>();
  // A CAS set inside a SAML delegation is accepted by the list, and makes some cuts fall inside a
  // nested object as well as in the delegation's own fields.
  saml->Parametres = {static_cast<IParametresASDelegationCAS*>(cas.get())};
  saml->Texte = u"t";
  TBinaryFormatter ecrit(nullptr, nullptr, false);
  ecrit.EcrireObjetInterface(saml->InterfaceDeBase(), nullptr);
  const int64_t taille = ecrit.GetFlux()->Size();
  // Cuts are sampled every 7 bytes: a size of 20 would give 0, 7 and 14. The strict comparison
  // keeps the full length out, as a complete description reads without error.
  for (int64_t coupe = 0; coupe < taille; coupe += 7) {
    SCOPED_TRACE(coupe);
    // The previous turn's Read moved the position, and each prefix has to start at byte 0.
    ecrit.GetFlux()->SetPosition(0);
    TBinaryFormatter lecteur(nullptr, nullptr, false);
    std::vector<uint8_t> octets(static_cast<size_t>(coupe));
    // For a cut of 0 the vector is empty and its data pointer may be null, so both copies are
    // skipped and the reader faces an empty stream.
    if (coupe > 0) ecrit.GetFlux()->Read(octets.data(), static_cast<int32_t>(coupe));
    if (coupe > 0) lecteur.GetFlux()->Write(octets.data(), static_cast<int32_t>(coupe));
    lecteur.GetFlux()->SetPosition(0);
    EXPECT_THROW(lecteur.LireObjetInterface(nullptr), Exception);
  }
}

// Unlike the server descriptions above, this sends a full parameter set through the formatter and
// checks it under its common interface, its CAS interface and its concrete class.
TEST(DelegationAS, ParameterSetsAreRebuiltByClassName) {
  RefPtr<TParametresDelegationCas> cas =
      New<TParametresDelegationCas>(kIdAS, u"CAS académique", kIdAS, RefPtr<IAccesseurEspacesModesDeLogin>());
  // The record is fetched, changed and handed back through the setter; p then serves as the
  // expected value after the round trip.
  TypeParamAuthCas p = cas->GetParamAuthCas();
  p.UrlServeurCas = u"https://cas.essai.invalid";
  p.IdentifiantIntegrateur = DEIP_Kosmos;
  cas->SetParamAuthCas(p);
  RefPtr<IInterface> lu = AllerRetour(cas->InterfaceDeBase());
  auto parametres = QueryRef<IParametresDelegationAuthentification>(lu);
  ASSERT_TRUE(parametres);
  EXPECT_EQ(parametres->GetProtocole(), daCAS);
  EXPECT_EQ(parametres->GetNom(), u"CAS académique");
  auto casLu = QueryRef<IParametresDelegationAuthentificationCAS>(lu);
  ASSERT_TRUE(casLu);
  EXPECT_EQ(casLu->GetParamAuthCas().UrlServeurCas, p.UrlServeurCas);
  EXPECT_EQ(casLu->GetParamAuthCas().IdentifiantIntegrateur, DEIP_Kosmos);
  // The interface queries could be met by another class, so the cast checks that the very class
  // that was written has been rebuilt.
  EXPECT_TRUE(dynamic_cast<TParametresDelegationCas*>(parametres.get()));
}
