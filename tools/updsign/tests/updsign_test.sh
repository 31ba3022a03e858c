#!/usr/bin/env bash
# updsign end to end: a new pair signs, the signature verifies with the public key and with openssl,
# a changed byte and another key are refused.
set -u
tool=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() { echo "FAIL: $*"; exit 1; }
"$tool" keygen a.pem a.der || fail keygen
"$tool" keygen b.pem b.der || fail keygen b
head -c 100000 /dev/urandom > data.bin
"$tool" sign a.pem data.bin data.sig || fail sign
[ "$(stat -c %s data.sig)" = 256 ] || fail "signature size"
"$tool" verify a.der data.bin data.sig || fail verify
command -v openssl >/dev/null && { openssl dgst -sha256 -verify <(openssl pkey -pubin -inform DER -in a.der) -signature data.sig data.bin >/dev/null || fail "openssl verify"; }
printf 'X' | dd of=data.bin bs=1 seek=500 conv=notrunc status=none
"$tool" verify a.der data.bin data.sig 2>/dev/null && fail "changed data verified"
"$tool" sign a.pem data.bin data.sig || fail resign
"$tool" verify b.der data.bin data.sig 2>/dev/null && fail "other key verified"
"$tool" sign a.der data.bin x.sig 2>/dev/null && fail "public key signed"
"$tool" bogus 2>/dev/null; [ $? = 2 ] || fail usage
echo PASS
