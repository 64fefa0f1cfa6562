# Shared by the tests that look into project files.
# row1 FILE N COUNT: the characters of the first COUNT cells of row 1 of page N (1-based),
# as bytes.
row1() {
    local file=$1 page=$2 count=$3 hex out="" k=0
    for hex in $(od -An -v -tx1 -j $(((page - 1) * 4096 + 96)) -N $((count * 2)) "$file"); do
        [ $((k % 2)) -eq 0 ] && out+="\\x$hex"
        k=$((k + 1))
    done
    printf "$out"
}
