// TMergeSort<T>: the stable sort of the foundation library (TimSort), used to
// sort ranges of arrays of references by a comparison method.
//
// Guarantees:
// - Stable: elements that compare equal keep their input order.
// - Runs already ascending, or strictly descending, are found and used as
//   they are; merges gallop over long stretches won by one side, and choose
//   each element without a branch between gallops. Plain records under a
//   comparison the compiler sees merge from both ends at once (up to 4 MiB
//   a merge), which takes temporary room for both runs instead of one.
// - Up to 256 elements of temporary storage live inside the sort state; larger
//   merges allocate once per growth, in powers of two, released at the end.
// - Bad bounds raise Exception ("fromIndex > toIndex", "fromIndex < 0",
//   "toIndex > arrayLen") before anything moves. A comparison that breaks its
//   contract may end in Exception "Comparison method violates its general
//   contract!"; the array then holds the same elements, partly reordered.
//   Memory outside the range is never touched, whatever the comparison answers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "platform/core/Delegate.h"

// The minimum run length for a range of n elements (n ≥ 32): 16 to 32.
int32_t LongueurMinimaleRun(int32_t n);
// Checks low and high against each other and the array length.
void VerifierBornesTri(int32_t longueurTableau, int32_t bas, int32_t haut);
[[noreturn]] void LeverContratComparaisonViole();

template <class T>
class TMergeSort {
 public:
  // The comparison method: negative, 0 or positive as a sorts before, with or after b.
  using TCmp = TDelegate<int32_t(const T&, const T&)>;

  TMergeSort() = delete;

  // Sorts a[lo .. hi−1] in place, stably, by `cmp` (any callable of two
  // elements answering a signed 32-bit order, TCmp included).
  template <class Cmp>
  static void SortRange(std::span<T> a, int32_t lo, int32_t hi, Cmp&& cmp) {
    VerifierBornesTri(a.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(a.size()), lo, hi);
    Etat<std::remove_reference_t<Cmp>> etat(a.data(), cmp);
    etat.Trier(lo, hi);
  }
  template <class Cmp>
  static void Sort(std::span<T> a, Cmp&& cmp) {
    SortRange(a, 0, a.size() > INT32_MAX ? INT32_MAX : static_cast<int32_t>(a.size()), cmp);
  }

 private:
  static constexpr int32_t kGallopInitial = 7;
  static constexpr int32_t kTailleTemporaireInterne = 256;
  static constexpr int32_t kPetitTableau = 32;
  // Enough for any array of up to 2^31 − 1 elements under the collapse rule.
  static constexpr int32_t kCapacitePile = 85;

  template <class Cmp>
  class Etat {
   public:
    Etat(T* a, Cmp& cmp) : a_(a), cmp_(cmp) {}

    void Trier(int32_t lo, int32_t hi) {
      int32_t n = hi - lo;
      if (n < 2) return;
      if (n < kPetitTableau) {
        int32_t run = CompterRun(lo, hi);
        InsertionBinaire(lo, hi, lo + run);
        return;
      }
      int32_t minRun = LongueurMinimaleRun(n);
      do {
        int32_t run = CompterRun(lo, hi);
        if (run < minRun) {
          int32_t force = n <= minRun ? n : minRun;
          InsertionBinaire(lo, lo + force, lo + run);
          run = force;
        }
        Empiler(lo, run);
        Fusionner();
        lo += run;
        n -= run;
      } while (n != 0);
      FusionnerTout();
    }

   private:
    int32_t Cmp3(const T& x, const T& y) { return static_cast<int32_t>(cmp_(x, y)); }

    // The length of the run starting at lo; a strictly descending run is reversed.
    int32_t CompterRun(int32_t lo, int32_t hi) {
      int32_t fin = lo + 1;
      if (fin == hi) return 1;
      if (Cmp3(a_[fin++], a_[lo]) < 0) {
        while (fin < hi && Cmp3(a_[fin], a_[fin - 1]) < 0) ++fin;
        Inverser(lo, fin);
      } else {
        while (fin < hi && Cmp3(a_[fin], a_[fin - 1]) >= 0) ++fin;
      }
      return fin - lo;
    }
    void Inverser(int32_t lo, int32_t hi) {
      for (--hi; lo < hi; ++lo, --hi) std::swap(a_[lo], a_[hi]);
    }
    // a[lo .. debut−1] is sorted; places each later element after every element
    // that does not compare above it. A comparison the compiler sees (a
    // lambda, a function object) is cheap: a linear search, one mispredicted
    // branch per element and no call to move the others, beats a binary one.
    // A comparison method behind a delegate may cost a lot: fewest calls.
    void InsertionBinaire(int32_t lo, int32_t hi, int32_t debut) {
      if (debut == lo) ++debut;
      if constexpr (!std::is_same_v<std::remove_cv_t<Cmp>, TCmp>) {
        for (; debut < hi; ++debut) {
          if (Cmp3(a_[debut], a_[debut - 1]) >= 0) continue;
          T pivot = std::move(a_[debut]);
          int32_t i = debut;
          do {
            a_[i] = std::move(a_[i - 1]);
            --i;
          } while (i > lo && Cmp3(pivot, a_[i - 1]) < 0);
          a_[i] = std::move(pivot);
        }
        return;
      }
      for (; debut < hi; ++debut) {
        T pivot = std::move(a_[debut]);
        int32_t gauche = lo, droite = debut;
        while (gauche < droite) {
          int32_t milieu = static_cast<int32_t>((static_cast<uint32_t>(gauche) + static_cast<uint32_t>(droite)) >> 1);
          if (Cmp3(pivot, a_[milieu]) < 0) droite = milieu;
          else gauche = milieu + 1;
        }
        std::move_backward(a_ + gauche, a_ + debut, a_ + debut + 1);
        a_[gauche] = std::move(pivot);
      }
    }

    void Empiler(int32_t base, int32_t longueur) {
      if (nbRuns_ == kCapacitePile) FusionnerA(nbRuns_ - 2);  // never reached for 32-bit lengths
      base_[nbRuns_] = base;
      longueur_[nbRuns_] = longueur;
      ++nbRuns_;
    }
    // The collapse rule, on the three runs at the top of the stack.
    void Fusionner() {
      while (nbRuns_ > 1) {
        int32_t n = nbRuns_ - 2;
        if (n > 0 && longueur_[n - 1] <= longueur_[n] + longueur_[n + 1]) {
          if (longueur_[n - 1] < longueur_[n + 1]) --n;
          FusionnerA(n);
        } else if (longueur_[n] <= longueur_[n + 1]) {
          FusionnerA(n);
        } else {
          break;
        }
      }
    }
    void FusionnerTout() {
      while (nbRuns_ > 1) {
        int32_t n = nbRuns_ - 2;
        if (n > 0 && longueur_[n - 1] < longueur_[n + 1]) --n;
        FusionnerA(n);
      }
    }
    // Merges runs i and i+1 of the stack.
    void FusionnerA(int32_t i) {
      int32_t base1 = base_[i], long1 = longueur_[i];
      int32_t base2 = base_[i + 1], long2 = longueur_[i + 1];
      longueur_[i] = long1 + long2;
      if (i == nbRuns_ - 3) {
        base_[i + 1] = base_[i + 2];
        longueur_[i + 1] = longueur_[i + 2];
      }
      --nbRuns_;
      // Where the first of run 2 goes in run 1: what precedes stays in place.
      int32_t k = GalopDroite(a_[base2], a_, base1, long1, 0);
      base1 += k;
      long1 -= k;
      if (long1 == 0) return;
      // Where the last of run 1 goes in run 2: what follows stays in place.
      long2 = GalopGauche(a_[base1 + long1 - 1], a_, base2, long2, long2 - 1);
      if (long2 == 0) return;
      if constexpr (kDeuxBouts) {
        if (static_cast<int64_t>(long1 + long2) * static_cast<int64_t>(sizeof(T)) <= kOctetsDeuxBouts) {
          FusionDeuxBouts(base1, long1, long2);
          return;
        }
      }
      if (long1 <= long2) FusionBas(base1, long1, base2, long2);
      else FusionHaut(base1, long1, base2, long2);
    }

    // The next offset of an exponential search (1, 3, 7, 15 ...), without overflow.
    static int32_t Suivant(int32_t ofs, int32_t maxOfs) { return ofs > (INT32_MAX - 1) / 2 ? maxOfs : (ofs << 1) + 1; }

    // The leftmost place of key in the sorted a[base .. base+len−1] (before equal elements).
    int32_t GalopGauche(const T& key, const T* a, int32_t base, int32_t len, int32_t hint) {
      int32_t dernier = 0, ofs = 1;
      if (Cmp3(key, a[base + hint]) > 0) {
        int32_t maxOfs = len - hint;
        while (ofs < maxOfs && Cmp3(key, a[base + hint + ofs]) > 0) {
          dernier = ofs;
          ofs = Suivant(ofs, maxOfs);
        }
        if (ofs > maxOfs) ofs = maxOfs;
        dernier += hint;
        ofs += hint;
      } else {
        int32_t maxOfs = hint + 1;
        while (ofs < maxOfs && Cmp3(key, a[base + hint - ofs]) <= 0) {
          dernier = ofs;
          ofs = Suivant(ofs, maxOfs);
        }
        if (ofs > maxOfs) ofs = maxOfs;
        int32_t t = dernier;
        dernier = hint - ofs;
        ofs = hint - t;
      }
      ++dernier;
      while (dernier < ofs) {
        int32_t m = dernier + ((ofs - dernier) >> 1);
        if (Cmp3(key, a[base + m]) > 0) dernier = m + 1;
        else ofs = m;
      }
      return ofs;
    }
    // The rightmost place of key in the sorted a[base .. base+len−1] (after equal elements).
    int32_t GalopDroite(const T& key, const T* a, int32_t base, int32_t len, int32_t hint) {
      int32_t ofs = 1, dernier = 0;
      if (Cmp3(key, a[base + hint]) < 0) {
        int32_t maxOfs = hint + 1;
        while (ofs < maxOfs && Cmp3(key, a[base + hint - ofs]) < 0) {
          dernier = ofs;
          ofs = Suivant(ofs, maxOfs);
        }
        if (ofs > maxOfs) ofs = maxOfs;
        int32_t t = dernier;
        dernier = hint - ofs;
        ofs = hint - t;
      } else {
        int32_t maxOfs = len - hint;
        while (ofs < maxOfs && Cmp3(key, a[base + hint + ofs]) >= 0) {
          dernier = ofs;
          ofs = Suivant(ofs, maxOfs);
        }
        if (ofs > maxOfs) ofs = maxOfs;
        dernier += hint;
        ofs += hint;
      }
      ++dernier;
      while (dernier < ofs) {
        int32_t m = dernier + ((ofs - dernier) >> 1);
        if (Cmp3(key, a[base + m]) < 0) ofs = m;
        else dernier = m + 1;
      }
      return ofs;
    }

    // The threshold after a stretch of galloping: leaving gallop mode costs more next time.
    static int32_t SortieDeGalop(int32_t minGallop) { return std::max(minGallop, 0) + 2; }

    // 0 or 1, hidden from the optimiser, which would otherwise rebuild a
    // branch on it (and split the merge loop in two paths).
    static int32_t Opaque(bool condition) {
      int32_t v = condition;
      asm("" : "+r"(v));
      return v;
    }
    // `si` when `condition` is 1, `sinon` when 0, by a mask.
    static T* Choisir(int32_t condition, T* si, T* sinon) {
      const uintptr_t masque = uintptr_t{0} - static_cast<uintptr_t>(condition);
      return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(si) & masque) |
                                  (reinterpret_cast<uintptr_t>(sinon) & ~masque));
    }

    // Merges from the low end; run 1 (the shorter) goes to the temporary storage.
    void FusionBas(int32_t base1, int32_t long1, int32_t base2, int32_t long2) {
      T* tmp = Temporaire(long1);
      std::move(a_ + base1, a_ + base1 + long1, tmp);
      int32_t c1 = 0, c2 = base2, dest = base1;
      a_[dest++] = std::move(a_[c2++]);
      if (--long2 == 0) {
        std::move(tmp + c1, tmp + c1 + long1, a_ + dest);
        return;
      }
      if (long1 == 1) {
        std::move(a_ + c2, a_ + c2 + long2, a_ + dest);
        a_[dest + long2] = std::move(tmp[c1]);
        return;
      }
      int32_t minGallop = minGallop_;
      for (;;) {
        int32_t gagnes1 = 0, gagnes2 = 0;
        bool fin = false;
        // One pair at a time until a side wins minGallop times in a row. The
        // side is chosen without a branch (the winner's address, then one
        // move): on random data a branch would be mispredicted half the time.
        // Run 1 keeps at least two elements and run 2 one in this loop, so
        // the moves never meet.
        do {
          const int32_t deux = Opaque(Cmp3(a_[c2], tmp[c1]) < 0), un = 1 - deux;
          T* source = Choisir(deux, a_ + c2, tmp + c1);
          a_[dest++] = std::move(*source);
          c2 += deux;
          c1 += un;
          long2 -= deux;
          long1 -= un;
          gagnes2 = (gagnes2 + 1) & -deux;
          gagnes1 = (gagnes1 + 1) & -un;
          if (long2 == 0 || long1 == 1) { fin = true; break; }
        } while ((gagnes1 | gagnes2) < minGallop);
        if (fin) break;
        // Galloping: copy whole blocks while they stay long.
        do {
          gagnes1 = GalopDroite(a_[c2], tmp, c1, long1, 0);
          if (gagnes1 != 0) {
            std::move(tmp + c1, tmp + c1 + gagnes1, a_ + dest);
            dest += gagnes1;
            c1 += gagnes1;
            long1 -= gagnes1;
            if (long1 <= 1) { fin = true; break; }
          }
          a_[dest++] = std::move(a_[c2++]);
          if (--long2 == 0) { fin = true; break; }
          gagnes2 = GalopGauche(tmp[c1], a_, c2, long2, 0);
          if (gagnes2 != 0) {
            std::move(a_ + c2, a_ + c2 + gagnes2, a_ + dest);
            dest += gagnes2;
            c2 += gagnes2;
            long2 -= gagnes2;
            if (long2 == 0) { fin = true; break; }
          }
          a_[dest++] = std::move(tmp[c1++]);
          if (--long1 == 1) { fin = true; break; }
          --minGallop;
        } while (gagnes1 >= kGallopInitial || gagnes2 >= kGallopInitial);
        if (fin) break;
        minGallop = SortieDeGalop(minGallop);
      }
      minGallop_ = std::max(minGallop, 1);
      if (long1 == 1) {
        std::move(a_ + c2, a_ + c2 + long2, a_ + dest);
        a_[dest + long2] = std::move(tmp[c1]);
      } else if (long1 == 0) {
        LeverContratComparaisonViole();  // every element is still in the range
      } else {
        std::move(tmp + c1, tmp + c1 + long1, a_ + dest);
      }
    }

    // Merges from the high end; run 2 (the shorter) goes to the temporary storage.
    void FusionHaut(int32_t base1, int32_t long1, int32_t base2, int32_t long2) {
      T* tmp = Temporaire(long2);
      std::move(a_ + base2, a_ + base2 + long2, tmp);
      int32_t c1 = base1 + long1 - 1, c2 = long2 - 1, dest = base2 + long2 - 1;
      a_[dest--] = std::move(a_[c1--]);
      if (--long1 == 0) {
        std::move(tmp, tmp + long2, a_ + dest - (long2 - 1));
        return;
      }
      if (long2 == 1) {
        dest -= long1;
        c1 -= long1;
        std::move_backward(a_ + c1 + 1, a_ + c1 + 1 + long1, a_ + dest + 1 + long1);
        a_[dest] = std::move(tmp[c2]);
        return;
      }
      int32_t minGallop = minGallop_;
      for (;;) {
        int32_t gagnes1 = 0, gagnes2 = 0;
        bool fin = false;
        // As in FusionBas, from the high end, without a branch.
        do {
          const int32_t un = Opaque(Cmp3(tmp[c2], a_[c1]) < 0), deux = 1 - un;
          T* source = Choisir(un, a_ + c1, tmp + c2);
          a_[dest--] = std::move(*source);
          c1 -= un;
          c2 -= deux;
          long1 -= un;
          long2 -= deux;
          gagnes1 = (gagnes1 + 1) & -un;
          gagnes2 = (gagnes2 + 1) & -deux;
          if (long1 == 0 || long2 == 1) { fin = true; break; }
        } while ((gagnes1 | gagnes2) < minGallop);
        if (fin) break;
        do {
          gagnes1 = long1 - GalopDroite(tmp[c2], a_, base1, long1, long1 - 1);
          if (gagnes1 != 0) {
            dest -= gagnes1;
            c1 -= gagnes1;
            long1 -= gagnes1;
            std::move_backward(a_ + c1 + 1, a_ + c1 + 1 + gagnes1, a_ + dest + 1 + gagnes1);
            if (long1 == 0) { fin = true; break; }
          }
          a_[dest--] = std::move(tmp[c2--]);
          if (--long2 == 1) { fin = true; break; }
          gagnes2 = long2 - GalopGauche(a_[c1], tmp, 0, long2, long2 - 1);
          if (gagnes2 != 0) {
            dest -= gagnes2;
            c2 -= gagnes2;
            long2 -= gagnes2;
            std::move(tmp + c2 + 1, tmp + c2 + 1 + gagnes2, a_ + dest + 1);
            if (long2 <= 1) { fin = true; break; }
          }
          a_[dest--] = std::move(a_[c1--]);
          if (--long1 == 0) { fin = true; break; }
          --minGallop;
        } while (gagnes1 >= kGallopInitial || gagnes2 >= kGallopInitial);
        if (fin) break;
        minGallop = SortieDeGalop(minGallop);
      }
      minGallop_ = std::max(minGallop, 1);
      if (long2 == 1) {
        dest -= long1;
        c1 -= long1;
        std::move_backward(a_ + c1 + 1, a_ + c1 + 1 + long1, a_ + dest + 1 + long1);
        a_[dest] = std::move(tmp[c2]);
      } else if (long2 == 0) {
        LeverContratComparaisonViole();
      } else {
        std::move(tmp, tmp + long2, a_ + dest - (long2 - 1));
      }
    }

    // Plain records under a comparison the compiler sees: both runs go to the
    // temporary storage and the merge works from both ends at once, the
    // front taking the smallest and the back the largest. Each end chooses
    // without a branch, as in FusionBas, but the two ends' chains of compare,
    // select and advance are independent, so the processor overlaps them.
    // Every element is taken from what neither end has taken yet, so the
    // range keeps its elements whatever the comparison answers.
    // Beyond a few MiB a merge waits on memory, and copying both runs doubles
    // its traffic: such merges copy only the shorter run, as FusionBas/Haut do.
    static constexpr int64_t kOctetsDeuxBouts = int64_t{4} << 20;
    static constexpr bool kDeuxBouts = std::is_trivially_copyable_v<T> && !std::is_same_v<std::remove_cv_t<Cmp>, TCmp>;

    void FusionDeuxBouts(int32_t base1, int32_t long1, int32_t long2) {
      T* tmp = Temporaire(long1 + long2);
      std::copy(a_ + base1, a_ + base1 + long1 + long2, tmp);
      T* p1 = tmp;
      T* e1 = tmp + long1;
      T* p2 = e1;
      T* e2 = e1 + long2;
      T* df = a_ + base1;
      T* db = df + long1 + long2;
      int32_t minGallop = minGallop_;
      for (;;) {
        int32_t av1 = 0, av2 = 0, ar1 = 0, ar2 = 0;  // wins in a row, front and back
        while (e1 - p1 >= 2 && e2 - p2 >= 2) {
          // Front: run 2's element goes first only when strictly smaller.
          const int32_t deux = Opaque(Cmp3(*p2, *p1) < 0), un = 1 - deux;
          *df++ = *Choisir(deux, p2, p1);
          p2 += deux;
          p1 += un;
          av2 = (av2 + 1) & -deux;
          av1 = (av1 + 1) & -un;
          // Back: run 1's element goes last only when strictly larger.
          const int32_t un2 = Opaque(Cmp3(e2[-1], e1[-1]) < 0), deux2 = 1 - un2;
          *--db = *Choisir(un2, e1 - 1, e2 - 1);
          e1 -= un2;
          e2 -= deux2;
          ar1 = (ar1 + 1) & -un2;
          ar2 = (ar2 + 1) & -deux2;
          if ((av1 | av2 | ar1 | ar2) >= minGallop) break;
        }
        if (e1 - p1 < 2 || e2 - p2 < 2) break;
        // Galloping from the end where one side won long enough.
        int32_t gagnes1, gagnes2;
        bool fin = false;
        if ((av1 | av2) >= minGallop) {
          do {
            gagnes1 = GalopDroite(*p2, p1, 0, static_cast<int32_t>(e1 - p1), 0);
            df = std::copy(p1, p1 + gagnes1, df);
            p1 += gagnes1;
            if (p1 == e1) { fin = true; break; }
            *df++ = *p2++;
            if (p2 == e2) { fin = true; break; }
            gagnes2 = GalopGauche(*p1, p2, 0, static_cast<int32_t>(e2 - p2), 0);
            df = std::copy(p2, p2 + gagnes2, df);
            p2 += gagnes2;
            if (p2 == e2) { fin = true; break; }
            *df++ = *p1++;
            if (p1 == e1) { fin = true; break; }
            --minGallop;
          } while (gagnes1 >= kGallopInitial || gagnes2 >= kGallopInitial);
        } else {
          do {
            const int32_t l1 = static_cast<int32_t>(e1 - p1);
            gagnes1 = l1 - GalopDroite(e2[-1], p1, 0, l1, l1 - 1);
            db = std::copy_backward(e1 - gagnes1, e1, db);
            e1 -= gagnes1;
            if (p1 == e1) { fin = true; break; }
            *--db = *--e2;
            if (p2 == e2) { fin = true; break; }
            const int32_t l2 = static_cast<int32_t>(e2 - p2);
            gagnes2 = l2 - GalopGauche(e1[-1], p2, 0, l2, l2 - 1);
            db = std::copy_backward(e2 - gagnes2, e2, db);
            e2 -= gagnes2;
            if (p2 == e2) { fin = true; break; }
            *--db = *--e1;
            if (p1 == e1) { fin = true; break; }
            --minGallop;
          } while (gagnes1 >= kGallopInitial || gagnes2 >= kGallopInitial);
        }
        if (fin) break;
        minGallop = SortieDeGalop(minGallop);
      }
      minGallop_ = std::max(minGallop, 1);
      // What is left: one run empty, or one of a single element placed by a search.
      if (p1 == e1) {
        std::copy(p2, e2, df);
      } else if (p2 == e2) {
        std::copy(p1, e1, df);
      } else if (e1 - p1 == 1) {
        const int32_t k = GalopGauche(*p1, p2, 0, static_cast<int32_t>(e2 - p2), 0);
        df = std::copy(p2, p2 + k, df);
        *df++ = *p1;
        std::copy(p2 + k, e2, df);
      } else {
        const int32_t k = GalopDroite(*p2, p1, 0, static_cast<int32_t>(e1 - p1), 0);
        df = std::copy(p1, p1 + k, df);
        *df++ = *p2;
        std::copy(p1 + k, e1, df);
      }
    }

    // Room for n elements: the internal slots, else a heap block of the
    // smallest power of two not below n (n itself when that overflows).
    T* Temporaire(int32_t n) {
      if (n <= kTailleTemporaireInterne) return interne_;
      if (n > capaciteTas_) {
        int64_t taille = 1;
        while (taille < n) taille <<= 1;
        int32_t capacite = taille > INT32_MAX ? n : static_cast<int32_t>(taille);
        tas_.reset();
        tas_ = std::make_unique_for_overwrite<T[]>(static_cast<size_t>(capacite));  // no zero-filling
        capaciteTas_ = capacite;
      }
      return tas_.get();
    }

    T* a_;
    Cmp& cmp_;
    int32_t minGallop_ = kGallopInitial;
    int32_t nbRuns_ = 0;
    int32_t base_[kCapacitePile];
    int32_t longueur_[kCapacitePile];
    T interne_[kTailleTemporaireInterne];
    std::unique_ptr<T[]> tas_;
    int32_t capaciteTas_ = 0;
  };
};
