// Commands that set and clear flags and compute with counters, in 16-bit
// arithmetic that wraps around.
#include <cstdint>

#include "engine/access.h"
#include "engine/arguments.h"
#include "engine/commands.h"
#include "output/number_text.h"
#include "output/writer.h"
#include "state/game.h"

namespace korv {

namespace {

// The number in its text form (short enough to need no allocation).
void PrintNumber(Game& game, Int16 value) {
  PrintWrapped(game, NumberText(value));
}

// Counters(target) = op(Counters(target), Counters(source)), for the
// two-counter commands that read a and then b and change b.
template <typename Op>
void Combine(Game& game, Op op) {
  // The two reads are separate statements because C++ leaves the order of function arguments open:
  // read inside one call, a and b could change places.
  const Int16 a = ReadRaw(game);
  const Int16 b = ReadRaw(game);
  WriteCounter(game, b, op(ReadCounter(game, b), ReadCounter(game, a)));
}

void Exchange(Game& game, int a, int b) {
  // The kept value lets the first counter be overwritten before the second is written. With a
  // equal to b the counter ends as it began.
  const Int16 kept = ReadCounter(game, a);
  WriteCounter(game, a, ReadCounter(game, b));
  WriteCounter(game, b, kept);
}

// The quotient rounded toward minus infinity; a quotient outside 16 bits
// wraps (-32768 / -1 gives -32768).
Int16 FlooredQuotient(Int16 dividend, Int16 divisor) {
  // Widened to 32 bits so that -32768 / -1 can be held as 32768 until Wrap16 brings it back into
  // range.
  std::int32_t quotient = std::int32_t{dividend} / divisor;
  // C++ division cuts toward zero, so an inexact quotient of operands with different signs is one
  // too high for flooring: -7 / 2 gives -3 with remainder -1 and becomes -4, while 7 / 2 stays 3
  // and -8 / 2 stays -4.
  if (std::int32_t{dividend} % divisor != 0 && ((dividend < 0) != (divisor < 0))) --quotient;
  return Wrap16(quotient);
}

// Division of counter b by counter a: the remainder (truncated division)
// into c first, then the floored quotient into b, from the values as they
// stand after the remainder was stored. A divisor of 0 changes nothing.
void Divide(Game& game) {
  const Int16 a = ReadRaw(game);
  const Int16 b = ReadRaw(game);
  const Int16 c = ReadRaw(game);
  const Int16 divisor = ReadCounter(game, a);
  // All three arguments are consumed before this test, so that giving up here still leaves the
  // scan at the next command's arguments.
  if (divisor == 0) return;
  // The remainder takes the dividend's sign, unlike the floored quotient: -7 by 2 stores -1 here
  // and -4 below.
  WriteCounter(game, c, Wrap16(std::int32_t{ReadCounter(game, b)} % divisor));
  // c may name the same counter as a or b, so both are read again. With 17 in b, 5 in a and c
  // equal to a, the remainder 2 becomes the divisor and b ends as 8; with 15 in b the new divisor
  // is 0 and b stays 15.
  const Int16 new_divisor = ReadCounter(game, a);
  if (new_divisor != 0) WriteCounter(game, b, FlooredQuotient(ReadCounter(game, b), new_divisor));
}

}  // namespace

// Each case must read exactly the arguments the opcode table counts for it, in their order, since
// the next command reads on from where this one stops. No counter command changes the flow: every
// path ends in kContinue.
CommandEffect RunCounterCommand(Game& game, Opcode op) {
  GameState& state = game.state;
  constexpr int kCurrent = counter::kCurrentCounter;
  switch (op) {
    case Opcode::kSet:
      WriteFlag(game, ReadRaw(game), true);
      break;
    case Opcode::kClear:
      WriteFlag(game, ReadRaw(game), false);
      break;
    case Opcode::kSetFlag0:
      state.SetFlag(0, true);
      break;
    case Opcode::kClearFlag0:
      state.SetFlag(0, false);
      break;
    case Opcode::kCopyFlag: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      WriteFlagValue(game, b, ReadFlag(game, a));
      break;
    }
    case Opcode::kCountDown:
      // There is no floor at zero: a current counter of 0 goes on to -1.
      state.SetCounter(kCurrent, Sub16(state.Counter(kCurrent), 1));
      break;
    case Opcode::kPrintCurrent:
      PrintNumber(game, state.Counter(kCurrent));
      break;
    case Opcode::kSetCurrent:
      state.SetCounter(kCurrent, ReadRaw(game));
      break;
    case Opcode::kSwapCurrent:
      Exchange(game, kCurrent, ReadRaw(game));
      break;
    case Opcode::kAddCurrent:
      state.SetCounter(kCurrent, Add16(state.Counter(kCurrent), ReadRaw(game)));
      break;
    case Opcode::kSubtractCurrent:
      state.SetCounter(kCurrent, Sub16(state.Counter(kCurrent), ReadRaw(game)));
      break;
    case Opcode::kStoreWord: {
      // Takes the word reading, so that an argument of 997 to 999 stores the word the typed
      // command named; kLet stores the raw number instead. The value is read before the counter
      // that receives it.
      const Int16 word = ReadArgument(game).word;
      WriteCounter(game, ReadRaw(game), word);
      break;
    }
    case Opcode::kMultiply:
      Combine(game, [](Int16 b, Int16 a) { return Mul16(b, a); });
      break;
    case Opcode::kDivide:
      Divide(game);
      break;
    case Opcode::kSwap: {
      const Int16 a = ReadRaw(game);
      Exchange(game, a, ReadRaw(game));
      break;
    }
    case Opcode::kCopy: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      WriteCounter(game, b, ReadCounter(game, a));
      break;
    }
    case Opcode::kLet: {
      // The value comes first and the counter second: arguments 5 and 7 put 5 into counter 7.
      const Int16 value = ReadRaw(game);
      WriteCounter(game, ReadRaw(game), value);
      break;
    }
    case Opcode::kAdd:
    case Opcode::kSubtract: {
      const Int16 value = ReadRaw(game);
      const Int16 slot = ReadRaw(game);
      const Int16 now = ReadCounter(game, slot);
      // The counter is the left operand: arguments 3 and 7 with 10 in counter 7 leave 13 for kAdd
      // and 7 for kSubtract.
      WriteCounter(game, slot, op == Opcode::kAdd ? Add16(now, value) : Sub16(now, value));
      break;
    }
    case Opcode::kPrint:
      PrintNumber(game, ReadCounter(game, ReadRaw(game)));
      break;
    case Opcode::kAbsolute:
    case Opcode::kNegate:
    case Opcode::kReset: {
      const Int16 slot = ReadRaw(game);
      const Int16 now = ReadCounter(game, slot);
      WriteCounter(game, slot,
                   op == Opcode::kAbsolute ? Abs16(now)
                   : op == Opcode::kNegate ? Neg16(now)
                                           : Int16{0});
      break;
    }
    case Opcode::kBitAnd:
      Combine(game, [](Int16 b, Int16 a) { return static_cast<Int16>(b & a); });
      break;
    case Opcode::kBitOr:
      Combine(game, [](Int16 b, Int16 a) { return static_cast<Int16>(b | a); });
      break;
    case Opcode::kBitXor:
      Combine(game, [](Int16 b, Int16 a) { return static_cast<Int16>(b ^ a); });
      break;
    case Opcode::kRandom: {
      const Int16 slot = ReadRaw(game);
      // The cast drops the decimals, so a fraction of 0.375 gives 37. The clamp below holds the
      // result within 0 to 99 even if the fraction reaches 1.
      const int value = static_cast<int>(game.platform.random.NextFraction() * 100);
      WriteCounter(game, slot, static_cast<Int16>(value < 0 ? 0 : value > 99 ? 99 : value));
      break;
    }
    case Opcode::kAddCounter:
      Combine(game, [](Int16 b, Int16 a) { return Add16(b, a); });
      break;
    case Opcode::kFetch: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      // Counter b holds the number of the counter to read. With 9 in counter 4, arguments 2 and 4
      // copy counter 9 into counter 2.
      WriteCounter(game, a, ReadCounter(game, ReadCounter(game, b)));
      break;
    }
    case Opcode::kStow: {
      const Int16 a = ReadRaw(game);
      const Int16 b = ReadRaw(game);
      // The reverse of kFetch: counter b holds the number of the counter to write. With 9 in
      // counter 4, arguments 2 and 4 copy counter 2 into counter 9.
      WriteCounter(game, ReadCounter(game, b), ReadCounter(game, a));
      break;
    }
    default:
      SkipArguments(game, op);
      break;
  }
  return CommandEffect::kContinue;
}

}  // namespace korv
