#!/usr/bin/env perl
# Cuts fuzz seeds out of a graphics stream file, framed (10-byte "IG"/"PG"
# headers before each segment) or bare (segments back to back).
#   ig_seeds.pl segments FILE   the bare segments
#   ig_seeds.pl ics FILE        the first interactive composition segment's payload
#   ig_seeds.pl rle FILE N      the N-th object (from 0) whose data is whole in one
#                               segment, as the rle harness reads it: width, height,
#                               palette entry count, entries, run-length data
use strict;
use warnings;

my ($mode, $file, $nth) = @ARGV;
open(my $fh, '<:raw', $file) or exit 1;
local $/;
my $bytes = <$fh>;
close $fh;

my @segments;
my $framed = substr($bytes, 0, 2) =~ /^(IG|PG)$/;
for (my $at = 0; ;) {
    $at += 10 if $framed;
    last if $at + 3 > length $bytes;
    my ($type, $length) = unpack('Cn', substr($bytes, $at, 3));
    last if $at + 3 + $length > length $bytes;
    push @segments, [$type, substr($bytes, $at + 3, $length), substr($bytes, $at, 3 + $length)];
    $at += 3 + $length;
}

if ($mode eq 'segments') {
    print map { $_->[2] } @segments;
} elsif ($mode eq 'ics') {
    my ($ics) = grep { $_->[0] == 0x18 } @segments;
    print $ics->[1] if $ics;
} elsif ($mode eq 'rle') {
    my ($pds) = grep { $_->[0] == 0x14 && length($_->[1]) >= 2 } @segments;
    my $entries = $pds ? substr($pds->[1], 2) : '';
    my $count = int(length($entries) / 5);
    $count = 255 if $count > 255;
    my $found = 0;
    for my $s (grep { $_->[0] == 0x15 && length($_->[1]) >= 11 } @segments) {
        my ($flags, $w, $h) = unpack('x3 C x3 n n', $s->[1]);
        next unless ($flags & 0xC0) == 0xC0 && $w * $h <= 512 * 512;
        next if $found++ < ($nth // 0);
        print pack('nnC', $w, $h, $count), substr($entries, 0, 5 * $count), substr($s->[1], 11);
        last;
    }
}
