/*
 * Exercises the encryption secret of a database file, from its creation to its rewriting inside a
 * stream. A test exchange plays the server: it generates and reads secrets, counts the calls it
 * gets, and its fields are changed between steps to steer the answers. A manager is made new, from
 * a 1024-byte block or from older key material, and then supplies two ciphers by index, in a
 * stored version that reads existing data and a version in force for writing. EnOctets turns it
 * back into a block, which the stream methods find in a file through the canary that precedes it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "communication/security/Brouillage.h"
#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "communication/security/Hachage.h"
#include "communication/security/ImplGestionSecretChiffrementSymetriqueBaseProduit.h"
#include "foundation/texts/Flux.h"
#include "foundation/texts/Horloges.h"
#include "platform/system/Registry.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "tests/communication/EchangeSecretDeTest.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// The standard fixes the output of mt19937 for a given seed, so the same bytes come back on every
// run and a failure can be reproduced.
TBytes Aleatoires(size_t n, unsigned graine) {
  std::mt19937 g(graine);
  TBytes r(n);
  for (auto& b : r) b = static_cast<uint8_t>(g());
  return r;
}

// A base file: a 48-byte header, the canary, the block as a byte array, then data.
TBytes FichierBase(const TBytes& bloc, size_t tailleDonnees = 5000) {
  TBytes f = Aleatoires(48, 1);
  auto canary = kCanaryChiffrement.ToBytes();
  f.insert(f.end(), canary.begin(), canary.end());
  uint32_t n = static_cast<uint32_t>(bloc.size());
  // The length is written low byte first: 1024 gives 00 04 00 00, the prefix that the rewriting
  // test looks for.
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<uint8_t>(n >> (8 * i)));
  f.insert(f.end(), bloc.begin(), bloc.end());
  TBytes donnees = Aleatoires(tailleDonnees, 2);
  f.insert(f.end(), donnees.begin(), donnees.end());
  return f;
}

TBytes Contenu(TFluxMemoire& flux) { return flux.Octets(); }

}  // namespace

TEST(SecretChiffrement, BlockLayoutAndChecks) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> g =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  EXPECT_EQ(echange->Generations, 1);
  TBytes bloc = g->EnOctets(0, SCC_CertificatActuel, {});
  ASSERT_EQ(bloc.size(), 1024u);
  EXPECT_EQ(echange->RechiffrementsClient, 0);  // the current certificate keeps the client block
  // Version, support flag, client block, support block, SHA-256 of them, padding.
  EXPECT_EQ(TBytes(bloc.begin(), bloc.begin() + 5), (TBytes{1, 0, 0, 0, 0}));
  TBytes client, support, remplissage;
  TypeEmpreinteSha1 certificat;
  g->GetContenu(client, support, remplissage, certificat);
  // The client block's bytes start at offset 9, after 5 leading bytes and a 4-byte length; the
  // support block has its own length too. The sum is the offset of the fingerprint, whose 32 bytes
  // are followed by padding up to 1024.
  size_t fin = 5 + 4 + client.size() + 4 + support.size();
  // The digest covers everything before it, version included, but not the padding, which can
  // therefore change without altering the fingerprint.
  TValeurEmpreinteSha256 attendue = HacherSHA256Octets(TBytes(bloc.begin(), bloc.begin() + static_cast<long>(fin)));
  EXPECT_TRUE(std::equal(attendue.begin(), attendue.end(), bloc.begin() + static_cast<long>(fin)));
  EXPECT_EQ(g->GetEmpreinte().Valeur, attendue);
  EXPECT_EQ(remplissage.size(), 1024 - fin - 32);
  // Unchanged content, no options: the same padding, so the same block.
  EXPECT_EQ(g->EnOctets(0, SCC_CertificatActuel, {}), bloc);

  // Another version is refused, and so is a block whose fingerprint does not match.
  TBytes v2 = bloc;
  // The version byte is also covered by the fingerprint, which no longer matches either. Getting
  // the version message shows that the version is checked first.
  v2[0] = 2;
  EXPECT_EQ(nvtest::MessageLeve([&] { TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &v2, 0, nullptr); }),
            u"La version du secret de chiffrement (2) est inconnue");
  TBytes altere = bloc;
  // Offset 20 lies beyond the version, the flag and the first length, so the block still parses
  // and only the fingerprint reveals the change.
  altere[20] ^= 1;
  EXPECT_EQ(
      nvtest::MessageLeve([&] { TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &altere, 0, nullptr); }),
      u"Le secret de chiffrement est altéré : son empreinte ne correspond pas à son contenu.");
  // The client block starts at offset 9, so only three of its bytes are left and the read runs out
  // before any fingerprint can be compared.
  TBytes tronque(bloc.begin(), bloc.begin() + 12);
  EXPECT_EQ(
      nvtest::MessageLeve([&] { TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &tronque, 0, nullptr); }),
      u"Erreur de lecture du flux");
  // The padding changes only when asked to keep it or when its length changes.
  TBytes garde = g->EnOctets(0, SCC_CertificatConfigure, {obsConserverRemplissage});
  EXPECT_EQ(garde.size(), 1024u);
  EXPECT_EQ(echange->RechiffrementsClient, 1);
  EXPECT_TRUE(echange->DernierSupportTransmis.empty());
  // The support block goes to the server only with this option; the previous call, made without
  // it, sent an empty one.
  g->EnOctets(0, SCC_ForcerCertificatRessource, {obsTransmettreBlocSupport});
  EXPECT_EQ(echange->DernierSupportTransmis, support);
}

TEST(SecretChiffrement, ReadingAsksTheServerOnceThenUsesTheCache) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> origine =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  TBytes bloc = origine->EnOctets(0, SCC_CertificatActuel, {});
  // Enciphered by the original manager and deciphered below by one rebuilt from the block, which
  // proves that the block carries the same key.
  TBytes donnees = origine->GetChiffreurEnVigueur(1)->Chiffrer({4, 5, 6});

  RefPtr<TGestionSecretChiffrementSymetrique> premier =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &bloc, kModeLectureSecretConserver, nullptr);
  EXPECT_EQ(echange->LecturesClient, 1);
  EXPECT_EQ(premier->GetChiffreurStocke(1)->Dechiffrer(donnees), (TBytes{4, 5, 6}));
  // Without renewal the stored and in-force ciphers are one and the same object, and
  // ChiffreursChanges is then false.
  EXPECT_EQ(premier->GetChiffreurEnVigueur(1).get(), premier->GetChiffreurStocke(1).get());
  EXPECT_FALSE(premier->ChiffreursChanges());

  // The last argument is a manager already read from the same block. Its cipher objects are
  // shared, as the pointer comparison below shows, and the count of client reads stays at 1.
  RefPtr<TGestionSecretChiffrementSymetrique> second = TGestionSecretChiffrementSymetrique::CreateDepuisBloc(
      echange.get(), &bloc, kModeLectureSecretConserver, premier.get());
  EXPECT_EQ(echange->LecturesClient, 1);  // no remote call
  EXPECT_EQ(second->GetChiffreurStocke(0).get(), premier->GetChiffreurStocke(0).get());
  EXPECT_EQ(second->EnOctets(0, SCC_CertificatActuel, {}), bloc);

  // In the maker's support context, the support block is read instead.
  echange->ContexteEmploye = true;
  // The value 45000.0 opens the support access, whereas the 0 passed in earlier calls leaves it as
  // it was.
  TBytes blocSupport = origine->EnOctets(45000.0, SCC_CertificatActuel, {});
  EXPECT_TRUE(origine->Support());
  RefPtr<TGestionSecretChiffrementSymetrique> support =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &blocSupport, 0, nullptr);
  EXPECT_EQ(echange->LecturesSupport, 1);
  EXPECT_EQ(echange->LecturesClient, 1);
  EXPECT_TRUE(support->Support());
  // 1.0 withdraws the support access.
  origine->EnOctets(1.0, SCC_CertificatActuel, {});
  EXPECT_FALSE(origine->Support());

  // Without an exchange the block is read but no cipher comes.
  RefPtr<TGestionSecretChiffrementSymetrique> sansEchange =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(nullptr, &bloc, 0, nullptr);
  // The fingerprint is stored in clear in the block, so it can be compared without a server. The
  // ciphers cannot be obtained, and the manager answers null instead of failing.
  EXPECT_EQ(sansEchange->GetEmpreinte(), premier->GetEmpreinte());
  EXPECT_EQ(sansEchange->GetChiffreurEnVigueur(0), nullptr);
  EXPECT_FALSE(sansEchange->NecessiteRechiffrement(SCC_CertificatConfigure));
  // Creating a secret needs the server to generate one, so a null exchange is an error here and
  // not a reduced mode.
  EXPECT_EQ(nvtest::MessageLeve([] { TGestionSecretChiffrementSymetrique::Create(nullptr); }),
            u"Le secret de chiffrement ne peut pas être obtenu : aucun échange avec le serveur n'est disponible.");
}

TEST(SecretChiffrement, RenewalByMode) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  TBytes bloc = TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure)
                    ->EnOctets(0, SCC_CertificatActuel, {});
  echange->Renouvellement = true;
  echange->AgeMaximal = 3600;
  // Each call reads the same block with no earlier manager to reuse, so the result depends only on
  // the mode and on what the exchange answers at that moment.
  auto lire = [&](int32_t mode) {
    return TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &bloc, mode, nullptr);
  };
  EXPECT_FALSE(lire(kModeLectureSecretConserver)->ChiffreursChanges());
  EXPECT_FALSE(lire(kModeLectureSecretSiExpire)->ChiffreursChanges());  // generated just now
  EXPECT_TRUE(lire(kModeLectureSecretRenouveler)->ChiffreursChanges());
  // Dates count in days, so 2.0 / 24 is two hours, or 7200 seconds against a maximum age of 3600.
  // The block itself has not changed: the age comes from the exchange.
  echange->DateGeneration = UtcMsEnDateTime(MaintenantUtcMs(), false) - 2.0 / 24;  // two hours old
  RefPtr<TGestionSecretChiffrementSymetrique> expire = lire(kModeLectureSecretSiExpire);
  EXPECT_TRUE(expire->ChiffreursChanges());
  // Once the stored ciphers are dropped there is nothing left to differ from those in force, so
  // the change flag falls back to false.
  expire->OublierChiffreursStockes();
  EXPECT_FALSE(expire->ChiffreursChanges());
  EXPECT_EQ(expire->GetChiffreurStocke(0), nullptr);
  // Only indexes 0 and 1 exist. Index 0 gives null once forgotten, but an index out of range still
  // throws.
  EXPECT_THROW(expire->GetChiffreurStocke(2), ERangeError);
}

TEST(SecretChiffrement, DataWrittenBeforeSecretsUsesTheBuiltInKey) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  TBytes ancien = CreerChiffreurAES(CleSecretBaseParDefaut(), VecteurSecretBaseParDefaut())->Chiffrer({7, 7});
  RefPtr<TGestionSecretChiffrementSymetrique> g = TGestionSecretChiffrementSymetrique::Create(echange.get());
  EXPECT_EQ(g->GetChiffreurStocke(0)->Dechiffrer(ancien), (TBytes{7, 7}));
  // The stored cipher is the built-in one and the one in force comes from the secret just
  // generated, so existing data has to be enciphered again.
  EXPECT_TRUE(g->ChiffreursChanges());
  EXPECT_EQ(echange->Generations, 1);

  // The key is a setting: an administrator's override takes its place.
  const TBytes autreCle(16, 0x42);
  // Only the key is replaced; the initialisation vector stays the default one, which is why the
  // data below is enciphered with that pair.
  ASSERT_EQ(RegWriteBinary(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, u"CleSecretParDefaut", autreCle),
            ERROR_SUCCESS);
  TBytes avecAutreCle = CreerChiffreurAES(autreCle, VecteurSecretBaseParDefaut())->Chiffrer({8});
  EXPECT_EQ(TGestionSecretChiffrementSymetrique::Create(echange.get())->GetChiffreurStocke(0)->Dechiffrer(avecAutreCle),
            (TBytes{8}));
  // The setting is machine-wide: left in place, it would replace the built-in key for later tests
  // that call Create.
  RegDeleteKeyValue(HKEY_LOCAL_MACHINE, kCleRegistreChiffrement, u"CleSecretParDefaut");

  // The older format: the MD5 of the secret, as a GUID in big-endian form, is the key.
  const TBytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
  const TBytes vecteur = Aleatoires(16, 3);
  TValeurEmpreinteMD5 md5 = HacherMD5Octets(secret);
  // A GUID keeps its first three fields, of 4, 2 and 2 bytes, low byte first. Putting them in
  // big-endian order reverses each one, and the last eight bytes stay in place.
  TBytes cle = {md5[3], md5[2], md5[1], md5[0], md5[5], md5[4], md5[7], md5[6]};
  cle.insert(cle.end(), md5.begin() + 8, md5.end());
  TBytes chiffre = CreerChiffreurAES(cle, vecteur)->Chiffrer({9, 9, 9});
  // Secret and vector are both handed over as ChiffrerOctetsBrouilles output, so the creator has
  // to undo that before it derives the key.
  RefPtr<TGestionSecretChiffrementSymetrique> depuisAncien =
      TGestionSecretChiffrementSymetrique::CreateDepuisAncienSecret(echange.get(), ChiffrerOctetsBrouilles(secret),
                                                                    ChiffrerOctetsBrouilles(vecteur));
  EXPECT_EQ(depuisAncien->GetChiffreurStocke(0)->Dechiffrer(chiffre), (TBytes{9, 9, 9}));
  EXPECT_EQ(nvtest::MessageLeve([&] {
              TGestionSecretChiffrementSymetrique::CreateDepuisAncienSecret(echange.get(), {1, 2, 3}, {});
            }),
            u"Erreur de déchiffrement.");
}

TEST(SecretChiffrement, RewritingInAStreamKeepsEverythingAround) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  RefPtr<TGestionSecretChiffrementSymetrique> g =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  TBytes bloc = g->EnOctets(0, SCC_CertificatActuel, {});
  // More than 3 MiB and not a round size, so a copy of the tail made in large pieces must also
  // handle a short last one.
  const TBytes fichier = FichierBase(bloc, 3 * 1024 * 1024 + 7);
  // Offset of the length prefix, after the header and the 16-byte canary: 64. The block itself
  // runs from 68 to 1092, which is p + 1028.
  const size_t p = 48 + 16;

  TFluxMemoire source(fichier);
  // This position is already past the canary at offset 48, so the search has to start from the
  // beginning of the stream and the position has to be put back afterwards.
  source.SetPosition(1234);
  TFluxMemoire destination(TBytes(99, 0xEE));  // truncated first
  g->EcrireDansFlux(source, destination, SCC_CertificatConfigure, 45000.0);
  EXPECT_EQ(source.Position(), 1234);
  TBytes ecrit = Contenu(destination);
  ASSERT_EQ(ecrit.size(), fichier.size());
  EXPECT_TRUE(std::equal(fichier.begin(), fichier.begin() + p, ecrit.begin()));
  EXPECT_TRUE(std::equal(fichier.begin() + p + 1028, fichier.end(), ecrit.begin() + p + 1028));
  EXPECT_NE(TBytes(ecrit.begin() + p + 4, ecrit.begin() + p + 1028), bloc);
  EXPECT_EQ(TBytes(ecrit.begin() + p, ecrit.begin() + p + 4), (TBytes{0x00, 0x04, 0x00, 0x00}));
  TBytes nouveau(ecrit.begin() + p + 4, ecrit.begin() + p + 1028);
  // The new block is read back through a separate manager, which shows that the support access
  // given to EcrireDansFlux was really written and that the fingerprint was computed again.
  EXPECT_TRUE(TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &nouveau, 0, nullptr)->Support());

  // No canary: refused, or "nothing done" when it is optional.
  TFluxMemoire sansCanary(Aleatoires(5000, 9));
  TFluxMemoire sortie;
  EXPECT_EQ(nvtest::MessageLeve([&] { g->EcrireDansFlux(sansCanary, sortie, SCC_CertificatConfigure, 0); }),
            u"Canary chiffrement introuvable");
  EXPECT_EQ(nvtest::MessageLeve([&] { g->MettreAJourDansFlux(sansCanary, SCC_CertificatConfigure, 0, false); }),
            u"Canary chiffrement introuvable");
  // The last argument makes the canary optional: its absence then gives false in place of the
  // exception.
  EXPECT_FALSE(g->MettreAJourDansFlux(sansCanary, SCC_CertificatConfigure, 0, true));
  // A canary followed by something that is not a 1024-byte block.
  TBytes casse = FichierBase(TBytes(10, 1));
  // The canary is found but the length after it says 10, so the method must refuse before it
  // overwrites data that is not a block.
  TFluxMemoire fluxCasse(casse);
  EXPECT_EQ(nvtest::MessageLeve([&] { g->EcrireDansFlux(fluxCasse, sortie, SCC_CertificatConfigure, 0); }),
            u"Incohérence entre les tailles de bloc de chiffrement");
}

TEST(SecretChiffrement, UpdatingInPlace) {
  RefPtr<TEchangeSecretDeTest> echange = New<TEchangeSecretDeTest>();
  TBytes bloc = TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure)
                    ->EnOctets(0, SCC_CertificatActuel, {});
  const TBytes fichier = FichierBase(bloc);
  RefPtr<TGestionSecretChiffrementSymetrique> g =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &bloc, 0, nullptr);

  TFluxMemoire flux(fichier);
  flux.SetPosition(77);
  // The server asks for no new encryption and 0 requests no support change, so the method returns
  // false and leaves every byte alone.
  EXPECT_FALSE(g->MettreAJourDansFlux(flux, SCC_CertificatConfigure, 0, false));
  EXPECT_EQ(Contenu(flux), fichier);
  EXPECT_EQ(flux.Position(), 77);

  echange->NecessiteRechiffrement = true;
  // The same call as above; only the exchange's answer differs, and that alone triggers the
  // rewriting.
  EXPECT_TRUE(g->MettreAJourDansFlux(flux, SCC_CertificatConfigure, 0, false));
  TBytes apres = Contenu(flux);
  ASSERT_EQ(apres.size(), fichier.size());
  EXPECT_EQ(flux.Position(), 77);
  const size_t p = 48 + 16;
  // The length prefix is compared too: the new block has the same size as the old one, so it can
  // replace it without moving the data that follows.
  EXPECT_TRUE(std::equal(fichier.begin(), fichier.begin() + p + 4, apres.begin()));
  EXPECT_TRUE(std::equal(fichier.begin() + p + 1028, fichier.end(), apres.begin() + p + 1028));
  TBytes nouveau(apres.begin() + p + 4, apres.begin() + p + 1028);
  RefPtr<TGestionSecretChiffrementSymetrique> relu =
      TGestionSecretChiffrementSymetrique::CreateDepuisBloc(echange.get(), &nouveau, 0, nullptr);
  TypeEmpreinteSha1 certificat;
  TBytes c, s, r;
  relu->GetContenu(c, s, r, certificat);
  EXPECT_EQ(certificat.Valeur[0], 0xC1);  // as the server read it back
  // One for the whole test: neither the initial EnOctets with the current certificate nor the
  // update that changed nothing asked for any.
  EXPECT_EQ(echange->RechiffrementsClient, 1);

  // A secret too big for its block is refused.
  echange->OctetsEnPlus = 900;
  RefPtr<TGestionSecretChiffrementSymetrique> gros =
      TGestionSecretChiffrementSymetrique::CreateNouveau(echange.get(), SCC_CertificatConfigure);
  // Creation succeeds whatever the size; the limit is checked when the block is laid out. Here the
  // content exceeds the 1024 bytes by 77.
  EXPECT_EQ(nvtest::MessageLeve([&] { gros->EnOctets(0, SCC_CertificatActuel, {}); }),
            u"Le secret de chiffrement ne tient pas dans son bloc de 1024 octets (1101 octets).");
}
